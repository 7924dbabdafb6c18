/*
 * Implements the engine's clock on the system's monotonic clock and real thread sleeps, shared as
 * one instance.
 */
#include "host/engine/engine_clock.h"

#include <chrono>
#include <thread>

namespace torvelina::engine {

int64_t SteadyEngineClock::nowUs() const {
    using namespace std::chrono;
    // Counts from the steady clock's own epoch, so only differences between readings are
    // meaningful, not the time of day.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyEngineClock::sleepMs(int64_t durationMs) {
    if (durationMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
    }
}

void SteadyEngineClock::waitSignal(WakeSignal& signal, uint32_t token, int64_t timeoutUs) {
    signal.waitFor(token, timeoutUs);
}

SteadyEngineClock& SteadyEngineClock::instance() {
    static SteadyEngineClock clock;
    return clock;
}

}  // namespace torvelina::engine
