/*
 * Defines the treble effect as three bands evaluated by the same section profile class as the bass
 * effect; only the table and the constants passed with it differ.
 */
#include "app/features/windows/audio/windows_crystal_profile.h"

#include "app/features/windows/audio/windows_section_effect_profile.h"

namespace torvelina::native_audio {

namespace {

using audio::ParametricEqBand;
using audio::ParametricEqFilterType;

// Gains at amount 1; the values are used with all their digits.
constexpr ParametricEqBand kBands[] = {
    {ParametricEqFilterType::peak, 223.17679850154968, -1.2904439535900243, 0.707, 1.0, true},
    {ParametricEqFilterType::peak, 3460.391477691789, 0.5019552413252707, 1.0, 1.0, true},
    {ParametricEqFilterType::highShelf, 6680.96996702649, 5.429197150796521, 1.0, 1.0, true},
};

constexpr WindowsSectionEffectProfile kProfile{kBands, "torvelina-crystal-", 5.5};

}  // namespace

// Forwards to kProfile, which also answers the response below, so both follow one band table.
WindowsCrystalSettings WindowsCrystalProfile::settingsFor(bool enabled, double amount, double sampleRateHz) {
    return kProfile.settingsFor(enabled, amount, sampleRateHz);
}

// The caller gives a frequency in Hz and no sample rate; the result is in dB.
double WindowsCrystalProfile::responseDbAt(double amount, double frequencyHz) {
    return kProfile.responseDbAt(amount, frequencyHz);
}

}  // namespace torvelina::native_audio
