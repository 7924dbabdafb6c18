/*
 * Loads the parametric document and builds one from the earlier equalizer's settings when the
 * stored one cannot be used. The order in loadOrMigrate matters: an unreadable text is set aside
 * before the new document is saved, because both use the same key. Once the save succeeds, later
 * loads find that document and do not migrate again. migrateFromLegacy only reads and builds; the
 * writing is left to loadOrMigrate.
 */
#include "app/features/smart_eq/data/parametric_eq_store.h"

#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/smart_eq/data/eq_repository_impl.h"
#include "app/features/smart_eq/data/stored_eq_document.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

namespace {

constexpr double kMigratedQuality = 0.95;
// Migrated gains are held to this limit on both sides: 30 dB becomes 24 and -40 dB becomes -24.
constexpr double kMigratedGainLimitDb = 24.0;

QString parametricKey() { return prefs::parametricEqDocumentV1.key(); }

}  // namespace

ParametricEqStore::ParametricEqStore(std::shared_ptr<PreferencesStore> preferences)
    : preferences_(std::move(preferences)) {}

Result<void> ParametricEqStore::save(const eq::EqDocument& document) const {
    return writeStoredEqDocument(*preferences_, parametricKey(), document);
}

eq::EqDocument ParametricEqStore::loadOrMigrate() const {
    const std::optional<Result<eq::EqDocument>> stored = readStoredEqDocument(*preferences_, parametricKey());
    if (stored && *stored) return stored->value();
    // Reached with a value only when the stored text did not decode; an absent key has nothing to
    // set aside.
    if (stored) setAsideStoredEqDocument(*preferences_, parametricKey(), QString::fromStdString(stored->error().message));
    eq::EqDocument migrated = migrateFromLegacy();
    // After a failed write the key still holds no usable document, so the next load migrates
    // again.
    if (const Result<void> saved = save(migrated); !saved)
        Log::warning(QStringLiteral("Smart EQ: the migrated document was not stored"),
                     QString::fromStdString(saved.error().message));
    return migrated;
}

eq::EqDocument ParametricEqStore::migrateFromLegacy() const {
    const EqRepositoryImpl legacy(preferences_);
    QString name = QString::fromLatin1(kSmartEqDefaultName);
    QList<eq::EqParametricNode> nodes;
    // With no known preset, or one that is neither custom nor of a genre, the default name and an
    // empty node list remain.
    if (const std::optional<eq::EqPreset> preset = legacy.getCurrentPreset()) {
        if (preset->isCustom) {
            nodes = nodesFromCustomBands(preset->bands);
            name = preset->name;
        } else if (preset->genre) {
            const eq::EqDocument builtin = eq::EqBuiltinPresets::fromGenre(*preset->genre);
            nodes = builtin.parametricNodes();
            name = builtin.name();
        }
    }
    eq::EqDocument::Fields fields;
    fields.presetId = QString::fromLatin1(kDocumentId);
    fields.name = name;
    fields.mode = eq::EqMode::parametric24;
    // The flag is read apart from the preset, so a document without nodes can still be switched
    // on.
    fields.enabled = legacy.isEnabled();
    fields.parametricNodes = std::move(nodes);
    return eq::EqDocument(std::move(fields));
}

QList<eq::EqParametricNode> ParametricEqStore::nodesFromCustomBands(const std::map<int, double>& bands) {
    QList<eq::EqParametricNode> nodes;
    int index = 0;
    // The map runs in rising key order, so the numbering follows the frequency. Bands {100: 3,
    // 200: -30} give fluid_migrated_0 at 100 Hz with 3 dB and fluid_migrated_1 at 200 Hz with -24
    // dB.
    for (const auto& [frequencyHz, gainDb] : bands) {
        // A gain that is not a number means nothing was set: flat, never a full boost.
        const double gain = std::isnan(gainDb) ? 0.0 : std::clamp(gainDb, -kMigratedGainLimitDb, kMigratedGainLimitDb);
        nodes.append({QStringLiteral("fluid_migrated_%1").arg(index++), eq::EqFilterType::peak,
                      static_cast<double>(frequencyHz), gain, kMigratedQuality, 1.0, true});
    }
    return nodes;
}

}  // namespace torvelina::smart_eq
