/*
 * Counts a chosen duration down in fixed steps and runs the pause callback at its end. The
 * published remaining time is itself the counter: a tick reads it, takes one step off and
 * publishes the rest. A duration of zero or less skips the countdown and goes straight to expire,
 * which both ways share.
 */
#include "app/features/playback/presentation/providers/sleep_timer_notifier.h"

#include "platform/state/async_tasks.h"

namespace torvelina::playback {

SleepTimerNotifier::SleepTimerNotifier(Clock& clock, PausePlayback pausePlayback,
                                       std::chrono::milliseconds tickInterval,
                                       std::optional<std::chrono::milliseconds> firesEvery)
    : Notifier(SleepTimerState{}),
      clock_(clock),
      pausePlayback_(std::move(pausePlayback)),
      tickInterval_(tickInterval),
      firesEvery_(firesEvery.value_or(tickInterval)) {}

void SleepTimerNotifier::setTimer(int minutes) { setTimerDuration(std::chrono::minutes(minutes)); }

void SleepTimerNotifier::setTimerDuration(std::chrono::milliseconds duration) {
    cancelTimer();
    if (duration > std::chrono::milliseconds(0)) {
        setState(SleepTimerState{duration});
        startCountdown();
    } else {
        startDetached(expire(keepAlive()), "sleep timer expiry");
    }
}

void SleepTimerNotifier::cancelTimer() {
    timer_.reset();
    setState(SleepTimerState{});
}

void SleepTimerNotifier::startCountdown() {
    timer_ = ClockTimer::start(clock_, firesEvery_, TimerRepeat::periodic, [this] { tick(); });
}

void SleepTimerNotifier::tick() {
    if (!state().remaining) {
        timer_.reset();
        return;
    }
    // From 2500 ms with 1000 ms steps the state shows 1500, then 500, and the third tick expires:
    // a part step lasts a whole tick.
    const auto remaining = *state().remaining - tickInterval_;
    if (remaining > std::chrono::milliseconds(0))
        setState(SleepTimerState{remaining});
    else
        startDetached(expire(keepAlive()), "sleep timer expiry");
}

QCoro::Task<> SleepTimerNotifier::expire(std::shared_ptr<void> alive) {
    // While one pause is still awaited, a further expiry returns here and leaves timer and state
    // alone.
    if (expiring_ || disposed()) co_return;
    expiring_ = true;
    timer_.reset();
    // Published before the pause is awaited, so a slow pause does not leave a stale time on show.
    setState(SleepTimerState{});
    if (pausePlayback_) {
        auto pause = pausePlayback_();  // the player shows a failed pause itself
        co_await pause;
    }
    expiring_ = false;
    (void)alive;
}

}  // namespace torvelina::playback
