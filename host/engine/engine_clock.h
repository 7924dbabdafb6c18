#pragma once
// Monotonic time and sleeping for the engine's threads, behind an interface so that
// time-dependent logic (stall limits, reconnection pauses, statistics) can be driven
// by a test clock instead of the wall clock.

#include <cstdint>

#include "host/engine/wake_signal.h"

namespace torvelina::engine {

class EngineClock {
public:
    virtual ~EngineClock() = default;
    // Microseconds of a monotonic clock; only differences carry meaning.
    virtual int64_t nowUs() const = 0;
    virtual void sleepMs(int64_t durationMs) = 0;
    // Sleeps until `signal` is notified after `token` was armed, or `timeoutUs` has passed on
    // this clock. A clock that only moves when slept on lets the whole timeout pass.
    virtual void waitSignal(WakeSignal& signal, uint32_t token, int64_t timeoutUs) {
        (void)signal;
        (void)token;
        sleepMs((timeoutUs + 999) / 1000);
    }
};

// Waits on `signal` until `condition()` holds (true) or `timeoutMs` of `clock` have passed
// (false). The notifier publishes what the condition reads, then calls signal.notifyIf().
template <class Condition>
bool waitForCondition(EngineClock& clock, WakeSignal& signal, int64_t timeoutMs, Condition condition) {
    const int64_t deadlineUs = clock.nowUs() + timeoutMs * 1000;
    while (!condition()) {
        const int64_t leftUs = deadlineUs - clock.nowUs();
        if (leftUs <= 0) {
            signal.disarm();
            return false;
        }
        const uint32_t token = signal.arm();
        if (condition()) {
            signal.disarm();
            return true;
        }
        clock.waitSignal(signal, token, leftUs);
    }
    signal.disarm();
    return true;
}

// The steady clock of the machine; safe to share between threads.
class SteadyEngineClock final : public EngineClock {
public:
    int64_t nowUs() const override;
    void sleepMs(int64_t durationMs) override;
    void waitSignal(WakeSignal& signal, uint32_t token, int64_t timeoutUs) override;

    static SteadyEngineClock& instance();
};

}  // namespace torvelina::engine
