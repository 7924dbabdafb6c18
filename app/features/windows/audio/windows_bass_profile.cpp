/*
 * Defines the bass effect as a table of four bands and leaves the computing to the shared section
 * profile. The two lowest peaks lift, while those near 278 and 599 Hz cut.
 */
#include "app/features/windows/audio/windows_bass_profile.h"

#include "app/features/windows/audio/windows_section_effect_profile.h"

namespace torvelina::native_audio {

namespace {

using audio::ParametricEqBand;
using audio::ParametricEqFilterType;

// Gains at amount 1; the values are used with all their digits.
constexpr ParametricEqBand kBands[] = {
    {ParametricEqFilterType::peak, 59.87154589440979, 11.800663044410836, 0.5, 1.0, true},
    {ParametricEqFilterType::peak, 92.83177667225557, 1.1599764157906984, 2.0, 1.0, true},
    {ParametricEqFilterType::peak, 277.8990988746275, -1.9488155018648698, 1.4, 1.0, true},
    {ParametricEqFilterType::peak, 598.7154589440978, -0.32033350745004224, 1.0, 1.0, true},
};

constexpr WindowsSectionEffectProfile kProfile{kBands, "torvelina-bass-", 12.5};

}  // namespace

// Settings and response both come from kProfile, so a change to the band table reaches the two
// together.
WindowsBassSettings WindowsBassProfile::settingsFor(bool enabled, double amount, double sampleRateHz) {
    return kProfile.settingsFor(enabled, amount, sampleRateHz);
}

// Takes no sample rate, unlike the settings, so a caller can ask for the curve without knowing the
// stream's rate.
double WindowsBassProfile::responseDbAt(double amount, double frequencyHz) {
    return kProfile.responseDbAt(amount, frequencyHz);
}

}  // namespace torvelina::native_audio
