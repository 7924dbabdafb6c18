#pragma once
// Named conversions between decibels and linear amplitude or power, so units stay visible at call sites.

#include <cmath>

namespace torvelina::dsp {

inline double dbToLinear(double gainDb) noexcept { return std::pow(10.0, gainDb / 20.0); }

inline double linearToDb(double gainLinear) noexcept { return 20.0 * std::log10(gainLinear); }

// The least mean-square power the level detectors hold: -120 dB, where they read silence.
inline constexpr double powerFloor = 1e-12;

// Mean-square power to dB (10 · log10), as the level detectors read it.
inline double powerToDb(double power) noexcept { return 10.0 * std::log10(power); }

}  // namespace torvelina::dsp
