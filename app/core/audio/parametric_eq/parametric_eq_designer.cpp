/*
 * Turns one equalizer band into normalised biquad coefficients. Bands without effect leave early
 * as the identity; the others have their values clamped, go through the formulas for their type
 * and are divided by a0. A bad sample rate throws, while an unusable a0 comes back as a failed
 * Result, so callers meet two kinds of failure.
 */
#include "app/core/audio/parametric_eq/parametric_eq_designer.h"

#include "app/core/utils/value_errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::audio {

namespace {

constexpr double kSilentGainDb = 1e-9;
constexpr double kMinimumA0 = 1e-12;

}  // namespace

Result<BiquadCoefficients> ParametricEqDesigner::design(const ParametricEqBand& band, double sampleRateHz) {
    if (!band.enabled || band.gainDb == 0.0 || std::fabs(band.gainDb) < kSilentGainDb)
        return BiquadCoefficients::identity();
    if (!std::isfinite(sampleRateHz) || sampleRateHz <= 0.0)
        throw ArgumentError::value(sampleRateHz, QStringLiteral("sampleRate"));

    // The inner max keeps the clamp's bounds in order at tiny rates: at 10 Hz, 0.49 of the rate is
    // 4.9, so the upper bound becomes 10.
    const double f = std::clamp(band.frequencyHz, 10.0, std::max(10.0, 0.49 * sampleRateHz));
    const double gainDb = std::clamp(band.gainDb, -24.0, 24.0);
    const double q = std::clamp(band.quality, 0.1, 18.0);
    const double s = std::clamp(band.shelfSlope, 0.1, 1.0);
    // This is the square root of the linear gain: 12 dB gives about 1.995, and the peak's centre
    // reaches a * a, about 3.98.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * f / sampleRateHz;
    const double cosW0 = std::cos(w0);
    const double sinW0 = std::sin(w0);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    if (band.type == ParametricEqFilterType::peak) {
        const double alpha = sinW0 / (2.0 * q);
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * cosW0;
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * cosW0;
        a2 = 1.0 - alpha / a;
    } else {
        // The clamp keeps the root's argument positive and bounded for any S in range.
        const double alpha =
            (sinW0 / 2.0) * std::sqrt(std::clamp((a + 1.0 / a) * (1.0 / s - 1.0) + 2.0, 0.001, 1000.0));
        const double beta = 2.0 * std::sqrt(a) * alpha;
        if (band.type == ParametricEqFilterType::lowShelf) {
            // The gain is a * a at 0 Hz and falls to 1 at half the rate; the high shelf below
            // mirrors this.
            b0 = a * ((a + 1.0) - (a - 1.0) * cosW0 + beta);
            b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW0);
            b2 = a * ((a + 1.0) - (a - 1.0) * cosW0 - beta);
            a0 = (a + 1.0) + (a - 1.0) * cosW0 + beta;
            a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cosW0);
            a2 = (a + 1.0) + (a - 1.0) * cosW0 - beta;
        } else {
            b0 = a * ((a + 1.0) + (a - 1.0) * cosW0 + beta);
            b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW0);
            b2 = a * ((a + 1.0) + (a - 1.0) * cosW0 - beta);
            a0 = (a + 1.0) - (a - 1.0) * cosW0 + beta;
            a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cosW0);
            a2 = (a + 1.0) - (a - 1.0) * cosW0 - beta;
        }
    }
    if (!std::isfinite(a0) || std::fabs(a0) < kMinimumA0)
        return stateErrorOf(QStringLiteral("Invalid biquad normalization coefficient"));
    // Dividing by a0 makes the leading denominator coefficient the 1 that BiquadCoefficients
    // assumes.
    return BiquadCoefficients{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace torvelina::audio
