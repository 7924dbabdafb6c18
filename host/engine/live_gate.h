#pragma once
// Holds a live stream back until enough audio is buffered, and closes again when the ring
// runs dry. Driven by the render callback of a live item before it takes frames; the
// decisions depend only on the ring counts, the rate and the time passed in.

#include <atomic>
#include <cstdint>

#include "host/engine/pcm_ring_buffer.h"

namespace torvelina::engine {

class LiveGate {
public:
    static constexpr int64_t kLongWaitUs = 10'000'000;
    static constexpr float kSteadyIntakeLimit = 1.25f;

    // Control thread (load live): gate closed, buffering start unknown, statistics zero.
    void reset() noexcept;

    // Start goal in frames (3 s at the stream's rate); written by the control thread or the
    // decoder thread once the stream's rate is known.
    void setStartGoalFrames(uint64_t frames) noexcept {
        startGoalFrames_.store(frames, std::memory_order_relaxed);
    }
    uint64_t startGoalFrames() const noexcept { return startGoalFrames_.load(std::memory_order_relaxed); }

    // Render thread, once per callback of a live item, before taking frames. `rateHz` is the
    // live stream's rate (the engine's while that is unknown). Returns true when the callback
    // may take frames from the ring; false means this callback outputs gate silence, which is
    // not an underrun.
    bool admit(int64_t nowUs, const PcmRingBuffer& ring, uint32_t rateHz) noexcept;

    // Published values, readable from any thread.
    bool buffering() const noexcept { return buffering_.load(std::memory_order_acquire); }
    float intakeRatio() const noexcept { return publishedIntakeRatio_.load(std::memory_order_relaxed); }
    uint64_t stallCount() const noexcept { return stallCount_.load(std::memory_order_relaxed); }
    // Decoder thread, when the stream has failed: the reported intake drops to zero.
    void clearPublishedIntakeRatio() noexcept {
        publishedIntakeRatio_.store(0.0f, std::memory_order_relaxed);
    }

private:
    void measureIntake(int64_t nowUs, uint64_t written, uint32_t rateHz) noexcept;

    std::atomic<bool> buffering_{true};
    std::atomic<uint64_t> startGoalFrames_{0};
    std::atomic<uint64_t> stallCount_{0};
    std::atomic<float> publishedIntakeRatio_{0.0f};
    // Render thread only.
    int64_t bufferingStartUs_ = 0;
    float intakeRatio_ = 0.0f;
    int64_t previousTickUs_ = 0;
    uint64_t previousWriteCount_ = 0;
    bool hasPreviousTick_ = false;
};

}  // namespace torvelina::engine
