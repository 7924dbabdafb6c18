#pragma once
// Treble enhancement (shown as VIZADIV): a low-mid dip, a presence lift and a high shelf that
// grow with the amount.
//   CrystalProfile.settingsFor(enabled, amount, sampleRateHz), .responseDbAt(amount, hz)

#include "app/features/eq/domain/section_effect_profile.h"

namespace torvelina::native_audio {

// Gains at amount 1; the values are used with all their digits.
inline constexpr audio::ParametricEqBand kCrystalProfileBands[] = {
    {audio::ParametricEqFilterType::peak, 223.17679850154968, -1.2904439535900243, 0.707, 1.0, true},
    {audio::ParametricEqFilterType::peak, 3460.391477691789, 0.5019552413252707, 1.0, 1.0, true},
    {audio::ParametricEqFilterType::highShelf, 6680.96996702649, 5.429197150796521, 1.0, 1.0, true},
};

inline constexpr SectionEffectProfile CrystalProfile{kCrystalProfileBands, "torvelina-crystal-", 5.5};

}  // namespace torvelina::native_audio
