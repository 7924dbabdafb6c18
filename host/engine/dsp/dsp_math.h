#pragma once
// Small numeric helpers shared by the processing nodes: one-pole smoothing coefficients,
// rounding of scaled lengths, range checks of settings and sample sanitising.

#include "platform/base/setting_range.h"

#include <cmath>
#include <cstdint>

namespace torvelina::dsp {

// exp(−1 / (timeMs · 0.001 · rate)): the per-frame factor of a one-pole smoother with that time constant.
inline double smoothingCoefficient(double timeMs, double sampleRateHz) noexcept {
    return std::exp(-1.0 / (timeMs * 0.001 * sampleRateHz));
}

// The integer nearest to x, halves away from zero.
inline std::int64_t nearestInteger(double x) noexcept { return std::llround(x); }

using ::torvelina::isFiniteWithin;

// The value, or 0 when its magnitude is below `threshold`: keeps state that decays in silence out
// of the subnormal range, where arithmetic is many times slower.
inline double zeroBelow(double value, double threshold) noexcept {
    return std::abs(value) < threshold ? 0.0 : value;
}

// A sample as the detectors and filters read it: widened to 64 bits, non-finite read as 0.
inline double finiteOrZero(float sample) noexcept {
    return std::isfinite(sample) ? static_cast<double>(sample) : 0.0;
}

}  // namespace torvelina::dsp
