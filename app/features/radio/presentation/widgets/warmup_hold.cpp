/*
 * Works out a hold's progress from the clock on request instead of counting frames: press and
 * release store a phase and its start time, and progressAt turns the time since then into a value
 * from 0 to 1. Only tick notices that the time has run out, so the owner keeps calling it while it
 * returns true.
 */
#include "app/features/radio/presentation/widgets/warmup_hold.h"

#include <algorithm>

namespace torvelina::radio {

using namespace std::chrono;

WarmupHold::WarmupHold(Clock& clock, milliseconds holdDuration, std::function<void()> onHold)
    : clock_(clock), holdDuration_(holdDuration), onHold_(std::move(onHold)) {}

void WarmupHold::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) phase_ = Phase::idle;
}

void WarmupHold::press() {
    if (!enabled_) return;
    phase_ = Phase::holding;
    since_ = clock_.now();
}

void WarmupHold::release() {
    if (phase_ != Phase::holding) return;
    // Read while the phase is still holding: a release at 0.4 runs back from 0.4 and shows 0.2
    // after 90 ms.
    returnFrom_ = progressAt(clock_.now());
    phase_ = Phase::returning;
    since_ = clock_.now();
}

double WarmupHold::progressAt(steady_clock::time_point now) const {
    const double elapsed = double(duration_cast<microseconds>(now - since_).count());
    switch (phase_) {
        case Phase::idle:
            return 0;
        case Phase::holding:
            return std::clamp(elapsed / double(duration_cast<microseconds>(holdDuration_).count()), 0.0, 1.0);
        case Phase::returning:
            return std::max(0.0, returnFrom_ * (1.0 - elapsed / double(duration_cast<microseconds>(kReturn).count())));
    }
    return 0;
}

double WarmupHold::progress() const { return enabled_ ? progressAt(clock_.now()) : 0.0; }

bool WarmupHold::tick() {
    const double now = progress();
    if (phase_ == Phase::holding && now >= 1.0) {
        // Idle before the callback, so a press made inside it survives.
        phase_ = Phase::idle;
        if (onHold_) onHold_();
    } else if (phase_ == Phase::returning && now <= 0.0) {
        phase_ = Phase::idle;
    }
    return moving();
}

}  // namespace torvelina::radio
