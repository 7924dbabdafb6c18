#pragma once
// Normalised second-order section H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2),
// exactly what the native engine's cascade runs, and its magnitude response.

namespace torvelina::audio {

// One frequency on the unit circle, with the four angles every section's magnitude needs.
// Computing them once per frequency lets a response over many sections reuse them; the values
// are the same as computing them inside each section's evaluation.
struct UnitCircleFrequency {
    double cosW = 1.0, sinW = 0.0, cos2W = 1.0, sin2W = 0.0;

    // The frequency is first clamped to 0 .. fs/2.
    static UnitCircleFrequency at(double frequencyHz, double sampleRateHz);
};

struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    static constexpr BiquadCoefficients identity() { return {}; }

    // Gain in dB at one frequency; at least -240 dB, so a zero of the response stays finite.
    double magnitudeDb(double frequencyHz, double sampleRateHz) const;
    double magnitudeDb(const UnitCircleFrequency& at) const;

    bool operator==(const BiquadCoefficients&) const = default;
};

}  // namespace torvelina::audio
