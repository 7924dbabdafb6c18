#pragma once
// The equalizer's effect settings in the preferences: fifteen keys shared with the smart EQ's
// effect controls and the loudness settings, read once at start with their defaults. Older
// versions stored three amounts as whole hundredths; they are read as such and rewritten as
// fractions.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/eq/presentation/providers/eq_state.h"

#include <cstdint>

namespace torvelina {

// Without a store every value is its default.
EqEffectValues readEqEffectValues(const PreferencesStore* preferences);
// An amount 0..1: an integer counts hundredths, another finite number is itself, anything else
// (absent, not finite, text, a flag) is `fallback`; clamped to 0..1.
double readEqEffectAmount(const PreferencesStore* preferences, const PreferenceKey& key, double fallback);
// The loudness-normalisation gain in hundredths of a dB: 300 when absent, clamped to 0..600.
std::int64_t readLoudnessNormGainHundredths(const PreferencesStore* preferences);
// Rewrites crystal, bass and reverb amounts stored as integers as the fraction they mean.
void migrateEqAmountHundredths(PreferencesStore* preferences);

}  // namespace torvelina
