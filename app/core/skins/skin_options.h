#pragma once
// The studio skin's presets and the richness of its decoration, with their stored names.

#include <QString>

#include <optional>

namespace torvelina {

enum class StudioPreset { bench, console };

// Ordered from plainest to richest.
enum class SkinRichness { bare, simple, usual, rich, everything };

QString studioPresetName(StudioPreset preset);
QString skinRichnessName(SkinRichness richness);

// The value with that name; anything else gives console, respectively everything.
StudioPreset studioPresetFromName(const std::optional<QString>& name);
SkinRichness skinRichnessFromName(const std::optional<QString>& name);

}  // namespace torvelina
