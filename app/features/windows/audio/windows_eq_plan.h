#pragma once
// The compiled equalizer plan as the native path reads it: rate, preamp, biquad sections,
// maximum boost and limiter policy. The equalizer compiles it; the engine front only keeps it
// and the bridge writes it into the DSP map.

#include <QList>

namespace torvelina::native_audio {

struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;  // normalised so that a0 = 1
    bool operator==(const BiquadCoefficients&) const = default;
};

struct WindowsEqPlanSection {
    BiquadCoefficients coefficients;
    bool operator==(const WindowsEqPlanSection&) const = default;
};

enum class WindowsEqLimiterPolicy { off, protect };

struct WindowsEqPlan {
    double sampleRateHz = 0.0;
    double preampLinear = 1.0;
    QList<WindowsEqPlanSection> sections;
    double maximumBoostDb = 0.0;
    WindowsEqLimiterPolicy limiterPolicy = WindowsEqLimiterPolicy::protect;
    double limiterCeilingDbfs = -1.0;
    bool operator==(const WindowsEqPlan&) const = default;
};

}  // namespace torvelina::native_audio
