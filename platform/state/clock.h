#pragma once
// Time for logic that waits or measures: a poll loop, a throttle, a fade. Such code takes a
// Clock& instead of calling timers itself, so tests drive time with ManualClock and never sleep.
//
//   while (polling) { co_await clock.delay(std::chrono::milliseconds(33)); poll(); }

#include <QCoroTask>

#include <chrono>

namespace torvelina {

class Clock {
public:
    virtual ~Clock() = default;

    virtual std::chrono::steady_clock::time_point now() const = 0;      // for intervals
    virtual std::chrono::system_clock::time_point wallNow() const = 0;  // for dates and file names
    // Resumes after `duration` on the UI thread.
    virtual QCoro::Task<> delay(std::chrono::milliseconds duration) = 0;

    // The real clock: timers of the calling thread's event loop.
    static Clock& system();
};

}  // namespace torvelina
