#pragma once
// Bass enhancement (shown as ZIDIZOV): four peaks whose gains grow with the amount.
//   BassProfile.settingsFor(enabled, amount, sampleRateHz), .responseDbAt(amount, hz)

#include "app/features/eq/domain/section_effect_profile.h"

namespace torvelina::native_audio {

// Gains at amount 1; the values are used with all their digits.
inline constexpr audio::ParametricEqBand kBassProfileBands[] = {
    {audio::ParametricEqFilterType::peak, 59.87154589440979, 11.800663044410836, 0.5, 1.0, true},
    {audio::ParametricEqFilterType::peak, 92.83177667225557, 1.1599764157906984, 2.0, 1.0, true},
    {audio::ParametricEqFilterType::peak, 277.8990988746275, -1.9488155018648698, 1.4, 1.0, true},
    {audio::ParametricEqFilterType::peak, 598.7154589440978, -0.32033350745004224, 1.0, 1.0, true},
};

inline constexpr SectionEffectProfile BassProfile{kBassProfileBands, "torvelina-bass-", 12.5};

}  // namespace torvelina::native_audio
