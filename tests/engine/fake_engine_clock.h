#pragma once
// A clock for tests: time moves only when somebody sleeps on it, so pauses and stall limits
// can be checked to the microsecond without waiting.

#include <atomic>
#include <mutex>
#include <vector>

#include "host/engine/engine_clock.h"

namespace torvelina::engine::test {

class FakeEngineClock final : public EngineClock {
public:
    explicit FakeEngineClock(int64_t startUs = 1'000'000) : nowUs_(startUs) {}

    int64_t nowUs() const override { return nowUs_.load(); }
    void sleepMs(int64_t durationMs) override {
        nowUs_.fetch_add(durationMs * 1000);
        std::lock_guard lock(mutex_);
        sleepsMs_.push_back(durationMs);
    }
    void advanceMs(int64_t durationMs) { nowUs_.fetch_add(durationMs * 1000); }
    std::vector<int64_t> sleepsMs() const {
        std::lock_guard lock(mutex_);
        return sleepsMs_;
    }

private:
    std::atomic<int64_t> nowUs_;
    mutable std::mutex mutex_;
    std::vector<int64_t> sleepsMs_;
};

// The machine's clock with every wait counted: a thread that waits for an event sleeps on its
// signal, never on a timer, so sleepMs() stays uncalled.
class CountingSteadyClock final : public EngineClock {
public:
    int64_t nowUs() const override { return SteadyEngineClock::instance().nowUs(); }
    void sleepMs(int64_t durationMs) override {
        timedSleeps_.fetch_add(1);
        SteadyEngineClock::instance().sleepMs(durationMs);
    }
    void waitSignal(WakeSignal& signal, uint32_t token, int64_t timeoutUs) override {
        signalWaits_.fetch_add(1);
        signal.waitFor(token, timeoutUs);
    }
    int timedSleeps() const { return timedSleeps_.load(); }
    int signalWaits() const { return signalWaits_.load(); }

private:
    std::atomic<int> timedSleeps_{0};
    std::atomic<int> signalWaits_{0};
};

}  // namespace torvelina::engine::test
