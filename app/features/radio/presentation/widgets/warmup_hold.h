#pragma once
// Press and hold for three seconds: the hold's progress rises from 0 to 1 while the pointer stays
// down, runs back to 0 over 180 ms when it is let go early, and fires once when it completes
// (then starts again from 0). A disabled hold shows 0 and never fires. The owner calls tick()
// on its frames; time comes from a Clock so tests step it by hand.

#include "platform/state/clock.h"

#include <chrono>
#include <functional>
#include <optional>

namespace torvelina::radio {

class WarmupHold {
public:
    static constexpr std::chrono::milliseconds kReturn{180};

    WarmupHold(Clock& clock, std::chrono::milliseconds holdDuration, std::function<void()> onHold);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void press();
    void release();
    // Fires the hold when it is complete; answers whether the hold is still moving.
    bool tick();
    double progress() const;
    bool holding() const { return phase_ == Phase::holding; }
    bool moving() const { return phase_ != Phase::idle; }

private:
    enum class Phase { idle, holding, returning };
    double progressAt(std::chrono::steady_clock::time_point now) const;

    Clock& clock_;
    std::chrono::milliseconds holdDuration_;
    std::function<void()> onHold_;
    bool enabled_ = true;
    Phase phase_ = Phase::idle;
    std::chrono::steady_clock::time_point since_{};
    double returnFrom_ = 0;
};

}  // namespace torvelina::radio
