#include "app/features/playback/presentation/providers/clock_timer.h"

#include "platform/state/async_tasks.h"

namespace torvelina::playback {

namespace {

QCoro::Task<> runTimer(Clock* clock, std::chrono::milliseconds interval, TimerRepeat repeat,
                       std::shared_ptr<ClockTimer::State> state) {
    do {
        const bool due = co_await clock->delay(interval, state->wait);
        if (!due || state->cancelled) co_return;
        const auto fire = state->onFire;  // the callback may cancel its own timer
        fire();
    } while (repeat == TimerRepeat::periodic && !state->cancelled);
}

}  // namespace

std::unique_ptr<ClockTimer> ClockTimer::start(Clock& clock, std::chrono::milliseconds interval,
                                              TimerRepeat repeat, std::function<void()> onFire) {
    auto state = std::make_shared<State>();
    state->onFire = std::move(onFire);
    startDetached(runTimer(&clock, interval, repeat, state), "player timer");
    return std::unique_ptr<ClockTimer>(new ClockTimer(std::move(state)));
}

ClockTimer::~ClockTimer() {
    state_->cancelled = true;
    state_->onFire = nullptr;  // releases what the callback holds at once
    state_->wait->cancel();    // the waiting timer ends now rather than when (or if) it fires
}

}  // namespace torvelina::playback
