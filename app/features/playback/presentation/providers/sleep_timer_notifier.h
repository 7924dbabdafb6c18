#pragma once
// The sleep timer: pauses playback after a chosen time and shows what is left. Nothing of it is
// stored. It counts by its tick length, not by measured time. UI thread only.

#include "app/features/playback/presentation/providers/clock_timer.h"
#include "platform/state/clock.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::playback {

struct SleepTimerState {
    std::optional<std::chrono::milliseconds> remaining;  // none: no timer runs
    bool operator==(const SleepTimerState&) const = default;
};

class SleepTimerNotifier : public Notifier<SleepTimerState> {
public:
    using PausePlayback = std::function<QCoro::Task<>()>;
    static constexpr std::chrono::milliseconds kDefaultTickInterval{1000};

    // Each tick counts `tickInterval` off the remaining time; it fires every `firesEvery`, which
    // is the tick interval itself except when the end-to-end tests speed time up.
    SleepTimerNotifier(Clock& clock, PausePlayback pausePlayback,
                       std::chrono::milliseconds tickInterval = kDefaultTickInterval,
                       std::optional<std::chrono::milliseconds> firesEvery = std::nullopt);

    void setTimer(int minutes);
    // Zero or less pauses at once.
    void setTimerDuration(std::chrono::milliseconds duration);
    void cancelTimer();

protected:
    void onDispose() override { timer_.reset(); }

private:
    void startCountdown();
    void tick();
    QCoro::Task<> expire(std::shared_ptr<void> alive);

    Clock& clock_;
    PausePlayback pausePlayback_;
    const std::chrono::milliseconds tickInterval_;
    const std::chrono::milliseconds firesEvery_;
    std::unique_ptr<ClockTimer> timer_;
    bool expiring_ = false;
};

}  // namespace torvelina::playback
