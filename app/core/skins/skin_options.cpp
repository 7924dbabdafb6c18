/*
 * Turns presets and richness levels into their stored names and back, through one table per enum
 * that both directions search from the front. Names are compared exactly, including case, so
 * "Bench" is not found. A new enumerator needs a table row, or it gets an empty name and cannot be
 * read back.
 */
#include "app/core/skins/skin_options.h"

#include <array>
#include <utility>

namespace torvelina {

namespace {

constexpr std::array<std::pair<StudioPreset, const char*>, 2> kPresets{{
    {StudioPreset::bench, "bench"},
    {StudioPreset::console, "console"},
}};

constexpr std::array<std::pair<SkinRichness, const char*>, 5> kRichness{{
    {SkinRichness::bare, "bare"},
    {SkinRichness::simple, "simple"},
    {SkinRichness::usual, "usual"},
    {SkinRichness::rich, "rich"},
    {SkinRichness::everything, "everything"},
}};

}  // namespace

QString studioPresetName(StudioPreset preset) {
    for (const auto& [value, name] : kPresets)
        if (value == preset) return QString::fromLatin1(name);
    // Reached only for a value that has no row in the table.
    return {};
}

QString skinRichnessName(SkinRichness richness) {
    for (const auto& [value, name] : kRichness)
        if (value == richness) return QString::fromLatin1(name);
    return {};
}

StudioPreset studioPresetFromName(const std::optional<QString>& name) {
    // An absent name skips the search and gets the same default as an unknown one.
    if (name)
        for (const auto& [value, text] : kPresets)
            if (*name == QLatin1String(text)) return value;
    return StudioPreset::console;
}

SkinRichness skinRichnessFromName(const std::optional<QString>& name) {
    if (name)
        for (const auto& [value, text] : kRichness)
            if (*name == QLatin1String(text)) return value;
    return SkinRichness::everything;
}

}  // namespace torvelina
