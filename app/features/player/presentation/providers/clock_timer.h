#pragma once
// A one-shot or periodic timer on an injectable clock. Destroying or cancelling it stops it;
// it may be destroyed from inside its own callback. The clock must outlive it.
//
//   reconnectTimer_ = std::make_unique<ClockTimer>(clock_, 6s, ClockTimer::Repeat::once, [this] { ... });

#include "platform/state/clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace torvelina::player {

class ClockTimer {
public:
    enum class Repeat { once, periodic };

    ClockTimer(Clock& clock, std::chrono::milliseconds interval, Repeat repeat, std::function<void()> onFire);
    ~ClockTimer() { cancel(); }
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    void cancel() { run_->cancelled = true; }
    // Not cancelled and, for a one-shot timer, not yet fired.
    bool pending() const { return !run_->cancelled && !run_->fired; }

private:
    struct Run {
        bool cancelled = false;
        bool fired = false;
    };
    std::shared_ptr<Run> run_ = std::make_shared<Run>();
};

}  // namespace torvelina::player
