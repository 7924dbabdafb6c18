#pragma once
// Time for logic that waits or measures: a poll loop, a throttle, a fade. Such code takes a
// Clock& instead of calling timers itself, so tests drive time with ManualClock and never sleep.
//
//   while (polling) { co_await clock.delay(std::chrono::milliseconds(33)); poll(); }

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace torvelina {

// Lets the owner of waits end them early: cancel() resumes every wait in progress at once (and
// every later wait finishes at once), so a loop or a delayed step whose owner is gone ends instead
// of waiting on a timer that may never fire again. One cancellation may cover several waits at
// the same time. UI thread only.
class DelayCancellation {
public:
    void cancel();
    bool cancelled() const noexcept { return cancelled_; }

    // For clocks: how to end one wait in progress; the returned ticket removes it when the wait
    // ends by itself.
    std::uint64_t addWake(std::function<void()> wake);
    void removeWake(std::uint64_t ticket);

private:
    bool cancelled_ = false;
    std::uint64_t nextTicket_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> wakes_;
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
