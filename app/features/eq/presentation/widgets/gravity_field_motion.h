#pragma once
// The gravity (bass) field's motion apart from any widget: the 25..180 Hz energy of the log
// spectrum, followed quickly up and slowly down, an onset pulse, and a phase that runs faster
// with the bass. It moves while the amount is up, with or without signal.

#include "app/features/eq/presentation/widgets/field_step_clock.h"

#include <QList>

#include <array>
#include <chrono>

namespace torvelina {

// The root mean square of the 25..180 Hz part of a log spectrum (points 6..61 of 192).
double gravityBandEnergyFromLogSpectrum(const QList<double>& logSpectrum);

struct GravityVisualFrame {
    bool active = false;
    double amount = 0.0;
    double bass = 0.0;
    double pulse = 0.0;
    double phase = 0.0;
    bool operator==(const GravityVisualFrame&) const = default;

    // The shader's inputs: width, height, phase, amount, bass, pulse.
    std::array<float, 6> uniforms(double width, double height) const;
};

class GravityFieldMotion {
public:
    explicit GravityFieldMotion(std::chrono::microseconds frameInterval);

    // New inputs; true when the frame changed at once: the first inputs show at once; later ones
    // reach the frame at the next step, except that below the amount's threshold the motion rests
    // (the phase is kept) and the inactive frame shows at once.
    bool setInputs(double amount, const QList<double>& spectrum);
    // The ticker's callback; true when a step published a frame.
    bool tick(std::chrono::microseconds elapsed);
    void restartClock() { clock_.restart(); }
    bool wantsTicker() const { return amount_ > 1e-6; }
    const GravityVisualFrame& frame() const { return frame_; }

private:
    bool publish(const GravityVisualFrame& frame);

    FieldStepClock clock_;
    GravityVisualFrame frame_;
    bool started_ = false;
    double amount_ = 0.0;
    double target_ = 0.0;
    double bass_ = 0.0;
    double pulse_ = 0.0;
    double previousTarget_ = 0.0;
    double phase_ = 0.0;
};

}  // namespace torvelina
