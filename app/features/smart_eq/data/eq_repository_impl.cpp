/*
 * Rebuilds the earlier equalizer's state from plain preference values. getCurrentPreset looks the
 * stored name up in the list from getAllPresets, which in turn calls loadCustomPreset; so looking
 * up a genre's name also parses the custom curve and may warn about it. The stored curve carries
 * gains without frequencies, and the number of gains alone decides which band set they belong to.
 */
#include "app/features/smart_eq/data/eq_repository_impl.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"

#include <QLocale>

#include <cmath>

namespace torvelina::smart_eq {

namespace {

// Position is meaning here: the gain at index i of a stored curve belongs to the frequency at
// index i. In a 31-value curve the fourth gain is for 40 Hz, in a 24-value curve for 64 Hz.
// Reordering or resizing either list would misread stored curves.
const QList<int> kLegacy31Hz = {20,   25,   32,   40,   50,   63,   80,   100,   125,   160,   200,
                                250,  315,  400,  500,  630,  800,  1000, 1250,  1600,  2000,  2500,
                                3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
const QList<int> kLegacy24Hz = {25,  32,  40,   64,   80,   100,  125,  160,  200,  250,  315,   400,
                                500, 630, 800, 1000, 1600, 2000, 3150, 4000, 6300, 8000, 12500, 16000};

QList<int> standardBands() { return QList<int>(eq::kStandardBandsHz.begin(), eq::kStandardBandsHz.end()); }

// The name is the text of the language in force, and getCurrentPreset compares the stored name
// with it.
eq::EqPreset customPreset(std::map<int, double> bands) {
    return {L10n::current().eqPresetCustom(), std::nullopt, std::move(bands), true};
}

}  // namespace

EqRepositoryImpl::EqRepositoryImpl(std::shared_ptr<const PreferencesStore> preferences, Warn warn)
    : preferences_(std::move(preferences)), warn_(std::move(warn)) {
    // The default keeps warn_ callable, so loadCustomPreset can call it without a test; calling an
    // empty std::function throws.
    if (!warn_) warn_ = [](const QString& message) { Log::warning(message); };
}

std::optional<QList<int>> EqRepositoryImpl::legacyBandSet(qsizetype count) {
    if (count == kLegacy31Hz.size()) return kLegacy31Hz;
    if (count == kLegacy24Hz.size()) return kLegacy24Hz;
    if (count == static_cast<qsizetype>(eq::kStandardBandsHz.size())) return standardBands();
    return std::nullopt;
}

bool EqRepositoryImpl::isEnabled() const {
    return preferences_->getBool(prefs::eqEnabled.key()).value_or(false);
}

QList<eq::EqPreset> EqRepositoryImpl::getAllPresets() const {
    QList<eq::EqPreset> presets{eq::EqPreset::flat()};
    for (const eq::Genre genre : eq::allGenres()) presets.append(eq::EqPreset::forGenre(genre));
    presets.append(loadCustomPreset());
    return presets;
}

std::optional<eq::EqPreset> EqRepositoryImpl::getCurrentPreset() const {
    const std::optional<QString> name = preferences_->getString(prefs::currentEqPreset.key());
    if (!name) return std::nullopt;
    // The first match wins, so a genre preset comes before a custom one of the same name.
    for (eq::EqPreset& preset : getAllPresets())
        if (preset.name == *name) return std::move(preset);
    return std::nullopt;
}

eq::EqPreset EqRepositoryImpl::loadCustomPreset() const {
    std::map<int, double> flat;
    for (const int f : eq::kStandardBandsHz) flat[f] = 0.0;
    const std::optional<QString> stored = preferences_->getString(prefs::customEqBands.key());
    if (!stored) return customPreset(flat);
    const QStringList parts = stored->split(QLatin1Char(','));
    const std::optional<QList<int>> set = legacyBandSet(parts.size());
    // A count that fits no band set gives the flat curve without a warning, unlike an unreadable
    // number below.
    if (!set) return customPreset(flat);
    std::map<int, double> bands;
    // The C locale reads the point as the decimal mark whatever the system language.
    const QLocale c = QLocale::c();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        // Decimal text as the old equalizer wrote it; white space around a value is tolerated.
        const double gain = c.toDouble(parts[i].trimmed(), &ok);
        // One bad value drops the whole curve, so a half-read one is never returned.
        if (!ok) {
            warn_(QString::fromUtf8(kCustomLoadWarning) +
                  QStringLiteral("FormatException: Invalid double \"%1\"").arg(parts[i]));
            return customPreset(flat);
        }
        // The index is in range because the set was chosen by the number of parts.
        bands[(*set)[i]] = gain;
    }
    return customPreset(eq::EqPreset::expandToBands(bands));
}

}  // namespace torvelina::smart_eq
