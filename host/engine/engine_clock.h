#pragma once
// Monotonic time and sleeping for the engine's threads, behind an interface so that
// time-dependent logic (stall limits, reconnection pauses, statistics) can be driven
// by a test clock instead of the wall clock.

#include <cstdint>

namespace torvelina::engine {

class EngineClock {
public:
    virtual ~EngineClock() = default;
    // Microseconds of a monotonic clock; only differences carry meaning.
    virtual int64_t nowUs() const = 0;
    virtual void sleepMs(int64_t durationMs) = 0;
};

// The steady clock of the machine; safe to share between threads.
class SteadyEngineClock final : public EngineClock {
public:
    int64_t nowUs() const override;
    void sleepMs(int64_t durationMs) override;

    static SteadyEngineClock& instance();
};

}  // namespace torvelina::engine
