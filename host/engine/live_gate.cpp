/*
 * Decides on each call whether a live stream may play, from how full the ring is and how fast
 * audio arrives. admit() first updates the smoothed intake ratio, then either waits for the start
 * conditions or closes the gate once the ring is empty. The atomics carry results to other
 * threads; reset() also writes the plain members, so it must not run alongside admit().
 */
#include "host/engine/live_gate.h"

namespace torvelina::engine {

void LiveGate::reset() noexcept {
    buffering_.store(true, std::memory_order_release);
    startGoalFrames_.store(0, std::memory_order_relaxed);
    stallCount_.store(0, std::memory_order_relaxed);
    publishedIntakeRatio_.store(0.0f, std::memory_order_relaxed);
    bufferingStartUs_ = 0;
    intakeRatio_ = 0.0f;
    previousTickUs_ = 0;
    previousWriteCount_ = 0;
    hasPreviousTick_ = false;
}

void LiveGate::measureIntake(int64_t nowUs, uint64_t written, uint32_t rateHz) noexcept {
    if (hasPreviousTick_ && nowUs > previousTickUs_ && rateHz != 0) {
        const double dtSeconds = static_cast<double>(nowUs - previousTickUs_) / 1e6;
        // Very short gaps give noisy ratios and long ones span a pause; both only move the
        // reference point.
        if (dtSeconds > 0.005 && dtSeconds < 2.0) {
            const double framesIn = static_cast<double>(written) - static_cast<double>(previousWriteCount_);
            const double instant = framesIn / (static_cast<double>(rateHz) * dtSeconds);
            // Each tick closes 30% of the gap: with audio arriving at 1.0 the ratio goes 0, 0.3,
            // 0.51.
            intakeRatio_ = static_cast<float>(intakeRatio_ + 0.3 * (instant - intakeRatio_));
            publishedIntakeRatio_.store(intakeRatio_, std::memory_order_relaxed);
        }
    }
    previousTickUs_ = nowUs;
    previousWriteCount_ = written;
    hasPreviousTick_ = true;
}

bool LiveGate::admit(int64_t nowUs, const PcmRingBuffer& ring, uint32_t rateHz) noexcept {
    const uint64_t written = ring.writeCount();
    const uint64_t read = ring.readCount();
    const uint64_t fill = written > read ? written - read : 0;
    measureIntake(nowUs, written, rateHz);

    if (buffering_.load(std::memory_order_relaxed)) {
        if (bufferingStartUs_ == 0) {
            bufferingStartUs_ = nowUs;
        }
        const bool waitedLong = nowUs - bufferingStartUs_ > kLongWaitUs;
        // Above 1.25 audio still arrives faster than it plays, so waiting goes on adding reserve;
        // 0 means no intake measured yet.
        const bool steadyIntake = intakeRatio_ > 0.0f && intakeRatio_ <= kSteadyIntakeLimit;
        const uint64_t capacity = ring.capacityFrames();
        // With a capacity of 1000 this is 900 frames.
        const bool nearlyFull = fill >= capacity - capacity / 10;
        if (fill >= startGoalFrames() && (steadyIntake || waitedLong || nearlyFull)) {
            buffering_.store(false, std::memory_order_release);
            return true;
        }
        return false;
    }

    if (read >= written) {
        buffering_.store(true, std::memory_order_release);
        bufferingStartUs_ = nowUs;
        // The ratio from before the stall could otherwise count as steady at once.
        intakeRatio_ = 0.0f;
        publishedIntakeRatio_.store(0.0f, std::memory_order_relaxed);
        stallCount_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

}  // namespace torvelina::engine
