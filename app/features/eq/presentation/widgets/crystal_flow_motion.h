#pragma once
// The crystal-flow slider's animation clock and phase, apart from any widget: it steps at most
// once per 32 ms of ticker time (the elapsed time clamped to 0.1 s), advances the phase faster
// as the treble flows harder, and publishes a frame only when what is drawn changes.

#include "app/features/eq/domain/crystal_flow_visual_state.h"
#include "app/features/eq/presentation/widgets/field_step_clock.h"

#include <QList>

#include <chrono>

namespace torvelina {

struct CrystalFlowFrame {
    CrystalFlowVisualState visual;
    double time = 0.0;          // seconds of animation
    QList<double> bandEnergies;  // empty: every strand follows the level
    bool operator==(const CrystalFlowFrame&) const = default;
};

class CrystalFlowMotion {
public:
    static constexpr std::chrono::microseconds kStepInterval{32'000};

    explicit CrystalFlowMotion(const CrystalFlowVisualState& visual);

    // New inputs. Returns true when the frame changed at once (the rest reaches it at the next
    // step); the ticker should then run while wantsTicker().
    bool retarget(const CrystalFlowVisualState& visual);
    // The ticker's callback with the time since it started; true when the frame changed.
    bool tick(std::chrono::microseconds elapsed);
    // The ticker was (re)started or stopped: the next tick only records its time.
    void restartClock() { clock_.restart(); }

    bool wantsTicker() const { return target_.animates(); }
    const CrystalFlowFrame& frame() const { return frame_; }
    double phase() const { return phase_; }

private:
    bool publish(const CrystalFlowVisualState& visual, double time);

    CrystalFlowVisualState target_;
    CrystalFlowFrame frame_;
    FieldStepClock clock_{kStepInterval};
    double phase_ = 0.0;
};

}  // namespace torvelina
