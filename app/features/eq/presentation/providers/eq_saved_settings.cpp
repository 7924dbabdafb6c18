/*
 * Reads the effect settings from the preferences into one EqEffectValues and rewrites amounts
 * stored in the integer form. The stored type decides what an amount means, and reading and
 * migration convert integers with the same formula, so the values come out alike whichever runs
 * first. Some amounts leave here as stored, and EqEffectValues::normalized bounds them when the
 * state is built.
 */
#include "app/features/eq/presentation/providers/eq_saved_settings.h"

#include "app/features/eq/domain/crystal_flow_visual_state.h"
#include "app/features/eq/domain/reverb_profile.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace torvelina {

namespace {

// The keys that may still hold an integer. Each of them has to be read through readEqEffectAmount,
// since only that tells the two forms apart.
const PreferenceKey* const kHundredthsAmounts[] = {&prefs::crystalSoundIntensity, &prefs::bassBoostGain,
                                                   &prefs::reverbIntensity};

bool readFlag(const PreferencesStore* preferences, const PreferenceKey& key, bool fallback) {
    if (!preferences) return fallback;
    return preferences->getBool(key.key()).value_or(fallback);
}

// Applies no bounds and no check for finite numbers; that is left to whoever uses the value.
double readDouble(const PreferencesStore* preferences, const PreferenceKey& key, double fallback) {
    if (!preferences) return fallback;
    return preferences->getDouble(key.key()).value_or(fallback);
}

}  // namespace

// Looks at the raw value because its type carries the unit: the integer 1 means 0.01, while the
// double 1.0 means the full amount. An integer 45 gives 0.45, and 250 gives 2.5, which is clamped
// to 1.0.
double readEqEffectAmount(const PreferencesStore* preferences, const PreferenceKey& key, double fallback) {
    if (!preferences) return fallback;
    const std::optional<PreferencesStore::Value> raw = preferences->get(key.key());
    if (!raw) return fallback;
    if (const auto* hundredths = std::get_if<std::int64_t>(&*raw))
        return CrystalFlowVisualState::unit(static_cast<double>(*hundredths) / 100.0);
    // A NaN or an infinity gives the fallback here, before it can reach the clamp.
    if (const auto* number = std::get_if<double>(&*raw))
        return std::isfinite(*number) ? CrystalFlowVisualState::unit(*number) : fallback;
    return fallback;
}

// Stays in whole hundredths, so the clamp is exact: a stored 750 becomes 600, and a negative value
// becomes 0.
std::int64_t readLoudnessNormGainHundredths(const PreferencesStore* preferences) {
    constexpr std::int64_t kDefault = 300;
    const std::optional<std::int64_t> stored =
        preferences ? preferences->getInt(prefs::loudnessNormGain.key()) : std::nullopt;
    return std::clamp<std::int64_t>(stored.value_or(kDefault), 0, 600);
}

// The fallbacks come from a default-constructed EqEffectValues, so those defaults are kept in one
// place. The fixed gain is the exception: its fallback is the 300 in
// readLoudnessNormGainHundredths.
EqEffectValues readEqEffectValues(const PreferencesStore* preferences) {
    const EqEffectValues defaults;
    EqEffectValues v;
    v.isDynamicEqEnabled = readFlag(preferences, prefs::dynamicEqEnabled, defaults.isDynamicEqEnabled);
    v.dynamicEqAmount = readDouble(preferences, prefs::dynamicEqAmount, defaults.dynamicEqAmount);
    v.isCompressorEnabled = readFlag(preferences, prefs::compressorEnabled, defaults.isCompressorEnabled);
    v.compressorAmount = readDouble(preferences, prefs::compressorAmount, defaults.compressorAmount);
    v.isCrystalEnabled = readFlag(preferences, prefs::crystalSoundEnabled, defaults.isCrystalEnabled);
    v.crystalAmount = readEqEffectAmount(preferences, prefs::crystalSoundIntensity, defaults.crystalAmount);
    v.isBassEnabled = readFlag(preferences, prefs::bassBoostEnabled, defaults.isBassEnabled);
    v.bassAmount = readEqEffectAmount(preferences, prefs::bassBoostGain, defaults.bassAmount);
    v.isReverbEnabled = readFlag(preferences, prefs::reverbEnabled, defaults.isReverbEnabled);
    v.reverbAmount = readEqEffectAmount(preferences, prefs::reverbIntensity, defaults.reverbAmount);
    v.reverbPreset = native_audio::ReverbProfile::presetFromId(
        preferences ? preferences->getString(prefs::reverbPreset.key()) : std::nullopt);
    // The decay is stored as a scale number, so the fallback is the scale of the medium step, and
    // both take the same way back to a step.
    v.reverbDecay =
        reverbDecayFromScale(readDouble(preferences, prefs::reverbDecayScale, scaleOf(ReverbDecay::medium)));
    v.isFixedGainEnabled = readFlag(preferences, prefs::loudnessNormEnabled, defaults.isFixedGainEnabled);
    // Hundredths to dB: 300 becomes 3.0.
    v.fixedGainDb = static_cast<double>(readLoudnessNormGainHundredths(preferences)) / 100.0;
    v.isPeakGuardEnabled = readFlag(preferences, prefs::peakGuardEnabled, defaults.isPeakGuardEnabled);
    return v;
}

// Can run at every start: a rewritten amount is a double, which the integer test below skips, so
// 45 becomes 0.45 once and is not divided again.
void migrateEqAmountHundredths(PreferencesStore* preferences) {
    if (!preferences) return;
    for (const PreferenceKey* key : kHundredthsAmounts) {
        const std::optional<PreferencesStore::Value> raw = preferences->get(key->key());
        const auto* hundredths = raw ? std::get_if<std::int64_t>(&*raw) : nullptr;
        if (!hundredths) continue;
        // A failed write leaves the integer, which the next start reads the same way.
        (void)preferences->setDouble(key->key(),
                                     CrystalFlowVisualState::unit(static_cast<double>(*hundredths) / 100.0));
    }
}

}  // namespace torvelina
