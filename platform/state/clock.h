#pragma once
// Time for logic that waits or measures: a poll loop, a throttle, a fade. Such code takes a
// Clock& instead of calling timers itself, so tests drive time with ManualClock and never sleep.
//
//   while (polling) { co_await clock.delay(std::chrono::milliseconds(33)); poll(); }

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace torvelina {

// Lets the owner of a waiting loop end its wait early: cancel() resumes the wait in progress at
// once (and every later wait finishes at once), so a loop whose owner is gone ends instead of
// waiting on a timer that may never fire again. UI thread only.
class DelayCancellation {
public:
    void cancel();
    bool cancelled() const noexcept { return cancelled_; }

    // For clocks: how to end the wait in progress; cleared when the wait ends.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }
    void clearWake() { wake_ = nullptr; }

private:
    bool cancelled_ = false;
    std::function<void()> wake_;
};

class Clock {
public:
    virtual ~Clock() = default;

    virtual std::chrono::steady_clock::time_point now() const = 0;      // for intervals
    virtual std::chrono::system_clock::time_point wallNow() const = 0;  // for dates and file names
    // Resumes after `duration` on the UI thread.
    virtual QCoro::Task<> delay(std::chrono::milliseconds duration) = 0;
    // The same wait, which `cancellation` may end early: true when the time passed, false when
    // it was cancelled (before or during the wait).
    virtual QCoro::Task<bool> delay(std::chrono::milliseconds duration,
                                    std::shared_ptr<DelayCancellation> cancellation) = 0;

    // The real clock: timers of the calling thread's event loop.
    static Clock& system();
};

}  // namespace torvelina
