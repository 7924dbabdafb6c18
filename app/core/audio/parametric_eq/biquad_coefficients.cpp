/*
 * Computes the gain of a second-order section from the sines and cosines of one frequency, which a
 * caller can prepare once and pass to many sections.
 */
#include "app/core/audio/parametric_eq/biquad_coefficients.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::audio {

namespace {

// Floors of the denominator and of the power ratio: -240 dB at most.
constexpr double kPowerFloor = 1e-24;

}  // namespace

UnitCircleFrequency UnitCircleFrequency::at(double frequencyHz, double sampleRateHz) {
    const double f = std::clamp(frequencyHz, 0.0, sampleRateHz / 2.0);
    // The rate must be above 0, as it divides here. 12000 Hz at 48000 gives w = pi/2, so cosW is
    // 0, sinW 1 and cos2W -1.
    const double w = 2.0 * std::numbers::pi * f / sampleRateHz;
    return {std::cos(w), std::sin(w), std::cos(2.0 * w), std::sin(2.0 * w)};
}

double BiquadCoefficients::magnitudeDb(double frequencyHz, double sampleRateHz) const {
    return magnitudeDb(UnitCircleFrequency::at(frequencyHz, sampleRateHz));
}

double BiquadCoefficients::magnitudeDb(const UnitCircleFrequency& at) const {
    const double numeratorReal = b0 + b1 * at.cosW + b2 * at.cos2W;
    // The true imaginary parts are negative; squaring drops the sign.
    const double numeratorImaginary = b1 * at.sinW + b2 * at.sin2W;
    const double denominatorReal = 1.0 + a1 * at.cosW + a2 * at.cos2W;
    const double denominatorImaginary = a1 * at.sinW + a2 * at.sin2W;
    const double numerator = numeratorReal * numeratorReal + numeratorImaginary * numeratorImaginary;
    const double denominator = std::max(
        denominatorReal * denominatorReal + denominatorImaginary * denominatorImaginary, kPowerFloor);
    // The ratio is of powers, hence 10 and not 20: b0 = 2 alone gives 10 * log10(4), about 6.02
    // dB.
    return 10.0 * std::log10(std::max(numerator / denominator, kPowerFloor));
}

}  // namespace torvelina::audio
