#pragma once
// The reverb field's motion apart from any widget: three bands of the log spectrum and their
// weighted sum, followed quickly up and released as slowly as the chosen room rings, an onset
// transient, and a phase. It keeps stepping after the sound stops until the tail has decayed,
// then shows the inactive frame and wants no more ticks.

#include "app/features/eq/domain/reverb_vocabulary.h"
#include "app/features/eq/presentation/widgets/field_step_clock.h"

#include <QList>

#include <array>
#include <chrono>

namespace torvelina {

struct ReverbVisualBands {
    double low = 0.0;   // 70..320 Hz
    double mid = 0.0;   // 320..2600 Hz
    double high = 0.0;  // 2600..11000 Hz
    double combined() const;
    bool operator==(const ReverbVisualBands&) const = default;
};

ReverbVisualBands reverbVisualBandsFromLogSpectrum(const QList<double>& logSpectrum);

// A half-life step toward `target`: 0.045 s rising, `releaseSeconds` falling; clamped to 0..1.
double reverbFollow(double value, double target, double dt, double releaseSeconds);

struct ReverbVisualFrame {
    bool active = false;
    bool live = false;
    double amount = 0.0;
    double phase = 0.0;
    double energy = 0.0;
    double transient = 0.0;
    double low = 0.0;
    double mid = 0.0;
    double high = 0.0;
    double roomSize = 0.0;
    double damping = 0.0;
    double width = 0.0;
    bool operator==(const ReverbVisualFrame&) const = default;

    // The shader's inputs: width, height, phase, amount, energy, transient, low, mid, high,
    // room size, damping, stereo width, and live as exactly 1 or 0.
    std::array<float, 13> uniforms(double width, double height) const;
};

class ReverbFieldMotion {
public:
    static constexpr std::chrono::microseconds kStepInterval{32'000};

    ReverbFieldMotion() = default;

    // New inputs; true when the frame changed at once: the first inputs and an amount at 0 show
    // at once, anything else reaches the frame at the next step.
    bool setInputs(bool live, double amount, ReverbPreset preset, const QList<double>& spectrum);
    // The ticker's callback; true when a step published a frame.
    bool tick(std::chrono::microseconds elapsed);
    void restartClock() { clock_.restart(); }
    bool wantsTicker() const;
    const ReverbVisualFrame& frame() const { return frame_; }

private:
    bool publish(const ReverbVisualFrame& frame);
    bool publishImmediate();

    FieldStepClock clock_{kStepInterval};
    ReverbVisualFrame frame_;
    bool started_ = false;
    bool live_ = false;
    double amount_ = 0.0;
    ReverbPreset preset_ = ReverbPreset::hall;
    ReverbVisualBands bands_;
    double phase_ = 0.0, energy_ = 0.0, transient_ = 0.0, low_ = 0.0, mid_ = 0.0, high_ = 0.0;
    double previousCombined_ = 0.0;
};

}  // namespace torvelina
