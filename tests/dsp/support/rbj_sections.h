/*
 * Turns a frequency, a gain in dB and a shape value into the five coefficients of one second-order
 * section, in the order b0, b1, b2, a1, a2. Both designs divide by a0, so the section needs no
 * separate a0.
 */
#pragma once
// Cookbook peaking and shelving designs, for building sections in tests and benchmarks.
// The engine itself never designs filters: the application sends normalised sections.

#include "host/engine/dsp/biquad_section.h"

#include <cmath>
#include <numbers>

namespace torvelina::dsp::testing {

inline BiquadSection peakingSection(double frequencyHz, double gainDb, double quality, double sampleRateHz) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * frequencyHz / sampleRateHz;
    const double alpha = std::sin(w0) / (2.0 * quality);
    const double a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * std::cos(w0) / a0, (1.0 - alpha * a) / a0,
            -2.0 * std::cos(w0) / a0, (1.0 - alpha / a) / a0};
}

// Low frequencies keep unity gain and high ones reach a squared. A slope of 1 reduces the square
// root to sqrt(2); slope must not be zero.
inline BiquadSection highShelfSection(double frequencyHz, double gainDb, double slope, double sampleRateHz) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * frequencyHz / sampleRateHz;
    const double cosW0 = std::cos(w0);
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0);
    const double beta = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1.0) - (a - 1.0) * cosW0 + beta;
    return {a * ((a + 1.0) + (a - 1.0) * cosW0 + beta) / a0, -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW0) / a0,
            a * ((a + 1.0) + (a - 1.0) * cosW0 - beta) / a0, 2.0 * ((a - 1.0) - (a + 1.0) * cosW0) / a0,
            ((a + 1.0) - (a - 1.0) * cosW0 - beta) / a0};
}

}  // namespace torvelina::dsp::testing
