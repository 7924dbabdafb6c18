/*
 * Builds the preset documents on demand from the genre table. The full list and the lookup by id
 * share the same two builders, so a preset found by id equals the one listed.
 */
#include "app/features/eq/domain/eq_builtin_presets.h"

#include "app/features/eq/domain/eq_preset.h"

namespace torvelina::eq {

namespace {

const QString kPrefix = QStringLiteral("builtin_");
constexpr double kTargetQuality = 0.95;

}  // namespace

EqDocument EqBuiltinPresets::flat() {
    return EqDocument::flat(EqMode::parametric24, QStringLiteral("Flat"), QStringLiteral("builtin_flat"));
}

EqDocument EqBuiltinPresets::fromGenre(eq::Genre genre) {
    const eq::EqPreset preset = eq::EqPreset::forGenre(genre);
    // The enumeration name goes into the ids, while the name shown to the user comes from the
    // preset.
    const QString name = eq::nameOf(genre);
    QList<EqParametricNode> nodes;
    for (std::size_t i = 0; i < eq::kStandardBandsHz.size(); ++i) {
        const int hz = eq::kStandardBandsHz[i];
        const auto gain = preset.bands.find(hz);
        // A band the genre does not list becomes a 0 dB node instead of being left out, so node i
        // always belongs to standard band i. A genre named x has "builtin_x_2" as its third node.
        nodes.append({kPrefix + name + QLatin1Char('_') + QString::number(i), EqFilterType::peak,
                      static_cast<double>(hz), gain == preset.bands.end() ? 0.0 : gain->second,
                      kTargetQuality, 1.0, true});
    }
    return EqDocument({.presetId = kPrefix + name,
                       .name = preset.name,
                       .mode = EqMode::parametric24,
                       .parametricNodes = std::move(nodes)});
}

QList<EqDocument> EqBuiltinPresets::all() {
    QList<EqDocument> presets{flat()};
    for (const eq::Genre genre : eq::allGenres()) presets.append(fromGenre(genre));
    return presets;
}

std::optional<EqDocument> EqBuiltinPresets::byId(const QString& id) {
    if (id == QStringLiteral("builtin_flat")) return flat();
    for (const eq::Genre genre : eq::allGenres())
        if (kPrefix + eq::nameOf(genre) == id) return fromGenre(genre);
    return std::nullopt;
}

}  // namespace torvelina::eq
