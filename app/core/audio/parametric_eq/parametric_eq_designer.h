#pragma once
// The one filter designer: peak and shelf biquads after the Audio EQ Cookbook formulas, shelves
// parameterised by their slope S. Its coefficients are exactly what the native engine runs, so
// the clamps below decide what is heard.

#include "app/core/audio/parametric_eq/biquad_coefficients.h"
#include "app/core/audio/parametric_eq/parametric_eq_band.h"

#include "platform/base/result.h"

namespace torvelina::audio {

class ParametricEqDesigner {
public:
    // A disabled band, or one within 1e-9 dB of 0, is the identity whatever the rate. Otherwise
    // the rate must be finite and above 0 (ArgumentError naming sampleRate); the frequency is
    // clamped to 10 .. max(10, 0.49 fs) Hz, the gain to ±24 dB, Q to 0.1..18, S to 0.1..1.
    // Fails with "Bad state: Invalid biquad normalization coefficient" when a0 is unusable, which
    // only a band with a NaN field reaches: every finite band designs.
    static Result<BiquadCoefficients> design(const ParametricEqBand& band, double sampleRateHz);
};

}  // namespace torvelina::audio
