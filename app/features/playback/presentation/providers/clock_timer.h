#pragma once
// A one-shot or periodic timer over the injectable clock, so the notifier's fades, debounces and
// retries run on whatever clock it was given. Destroying the handle cancels the timer, also from
// inside its own callback.

#include "platform/state/clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace torvelina::playback {

enum class TimerRepeat { once, periodic };

class ClockTimer {
public:
    static std::unique_ptr<ClockTimer> start(Clock& clock, std::chrono::milliseconds interval,
                                             TimerRepeat repeat, std::function<void()> onFire);
    ~ClockTimer();
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    struct State {
        bool cancelled = false;
        std::function<void()> onFire;
        // Ends the wait in progress when the handle goes, so no timer outlives its owner.
        std::shared_ptr<DelayCancellation> wait = std::make_shared<DelayCancellation>();
    };

private:
    explicit ClockTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace torvelina::playback
