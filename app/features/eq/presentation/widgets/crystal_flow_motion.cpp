/*
 * Keeps the latest inputs as a target, advances a phase on accepted ticks, and replaces the
 * published frame only when its inputs or time differ.
 */
#include "app/features/eq/presentation/widgets/crystal_flow_motion.h"

namespace torvelina {

CrystalFlowMotion::CrystalFlowMotion(const CrystalFlowVisualState& visual) : target_(visual) {
    frame_.visual = visual;
}

bool CrystalFlowMotion::retarget(const CrystalFlowVisualState& visual) {
    const CrystalFlowVisualState shown = frame_.visual;
    target_ = visual;
    const bool changed = shown.active != visual.active || shown.amount != visual.amount;
    const bool wasAnimating = shown.animates();
    const bool willAnimate = visual.animates();
    // Motion that comes back starts from the beginning of its cycle.
    if (!wasAnimating && willAnimate) phase_ = 0.0;
    // A change of flow alone waits for the next tick. Starting or stopping is published at once,
    // because a motion that no longer animates gets no more ticks to show it.
    if (!visual.active || changed || wasAnimating != willAnimate) return publish(visual, phase_);
    return false;
}

bool CrystalFlowMotion::tick(std::chrono::microseconds elapsed) {
    const std::optional<double> dt = clock_.tick(elapsed);
    if (!dt) return false;
    // A flow of 0 advances the phase by 0.52 per second, and a flow of 1 by 1.26.
    phase_ += *dt * (0.52 + 0.74 * target_.flow);
    return publish(target_, phase_);
}

bool CrystalFlowMotion::publish(const CrystalFlowVisualState& visual, double time) {
    if (frame_.time == time && frame_.visual == visual) return false;
    frame_ = CrystalFlowFrame{visual, time, {}};
    return true;
}

}  // namespace torvelina
