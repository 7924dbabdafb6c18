#pragma once
// The step clock of the animated equalizer views: the first tick after a start only records its
// time, later ticks step no sooner than the interval after the last step, and a step's elapsed
// time is clamped to 0.1 s so a stall does not jump the motion.

#include <chrono>
#include <optional>

namespace torvelina {

class FieldStepClock {
public:
    explicit FieldStepClock(std::chrono::microseconds interval) : interval_(interval) {}

    // Seconds to step by, or none when this tick takes no step.
    std::optional<double> tick(std::chrono::microseconds elapsed) {
        if (!lastTick_) {
            lastTick_ = elapsed;
            return std::nullopt;
        }
        if (elapsed - *lastTick_ < interval_) return std::nullopt;
        const double dt = std::chrono::duration<double>(elapsed - *lastTick_).count();
        lastTick_ = elapsed;
        return dt < 0.0 ? 0.0 : dt > 0.1 ? 0.1 : dt;
    }
    // The ticker was (re)started or stopped.
    void restart() { lastTick_.reset(); }
    void setInterval(std::chrono::microseconds interval) { interval_ = interval; }
    std::chrono::microseconds interval() const { return interval_; }

private:
    std::chrono::microseconds interval_;
    std::optional<std::chrono::microseconds> lastTick_;
};

// A half-life step of `value` toward `target` over `dt` seconds.
double halfLifeStep(double value, double target, double dt, double halfLifeSeconds);

}  // namespace torvelina
