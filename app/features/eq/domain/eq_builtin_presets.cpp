#include "app/features/windows/audio/eq/windows_eq_builtin_presets.h"

#include "app/features/smart_eq/domain/entities/eq_preset.h"

namespace torvelina::eq {

namespace {

const QString kPrefix = QStringLiteral("builtin_");
constexpr double kTargetQuality = 0.95;

}  // namespace

WindowsEqDocument WindowsEqBuiltinPresets::flat() {
    return WindowsEqDocument::flat(WindowsEqMode::parametric24, QStringLiteral("Flat"),
                                   QStringLiteral("builtin_flat"));
}

WindowsEqDocument WindowsEqBuiltinPresets::fromGenre(smart_eq::Genre genre) {
    const smart_eq::EqPreset preset = smart_eq::EqPreset::forGenre(genre);
    const QString name = smart_eq::nameOf(genre);
    QList<WindowsEqParametricNode> nodes;
    for (std::size_t i = 0; i < smart_eq::kStandardBandsHz.size(); ++i) {
        const int hz = smart_eq::kStandardBandsHz[i];
        const auto gain = preset.bands.find(hz);
        nodes.append({kPrefix + name + QLatin1Char('_') + QString::number(i), WindowsEqFilterType::peak,
                      static_cast<double>(hz), gain == preset.bands.end() ? 0.0 : gain->second,
                      kTargetQuality, 1.0, true});
    }
    return WindowsEqDocument({.presetId = kPrefix + name,
                              .name = preset.name,
                              .mode = WindowsEqMode::parametric24,
                              .parametricNodes = std::move(nodes)});
}

QList<WindowsEqDocument> WindowsEqBuiltinPresets::all() {
    QList<WindowsEqDocument> presets{flat()};
    for (const smart_eq::Genre genre : smart_eq::allGenres()) presets.append(fromGenre(genre));
    return presets;
}

std::optional<WindowsEqDocument> WindowsEqBuiltinPresets::byId(const QString& id) {
    if (id == QStringLiteral("builtin_flat")) return flat();
    for (const smart_eq::Genre genre : smart_eq::allGenres())
        if (kPrefix + smart_eq::nameOf(genre) == id) return fromGenre(genre);
    return std::nullopt;
}

}  // namespace torvelina::eq
