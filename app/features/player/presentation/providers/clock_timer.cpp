#include "app/features/player/presentation/providers/clock_timer.h"

#include "platform/state/async_tasks.h"

#include <QCoroTask>

namespace torvelina::player {

namespace {

// The frame owns its own copy of the callback, so the timer object may go while it runs.
template <class Run>
QCoro::Task<> tick(Clock* clock, std::chrono::milliseconds interval, ClockTimer::Repeat repeat,
                   std::shared_ptr<Run> run, std::function<void()> onFire) {
    for (;;) {
        auto wait = clock->delay(interval);
        co_await wait;
        if (run->cancelled) co_return;
        if (repeat == ClockTimer::Repeat::once) {
            run->fired = true;
            onFire();
            co_return;
        }
        onFire();
        if (run->cancelled) co_return;
    }
}

}  // namespace

ClockTimer::ClockTimer(Clock& clock, std::chrono::milliseconds interval, Repeat repeat, std::function<void()> onFire) {
    startDetached(tick(&clock, interval, repeat, run_, std::move(onFire)), "timer");
}

}  // namespace torvelina::player
