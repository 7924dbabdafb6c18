#pragma once
// Single-producer/single-consumer ring of (left mix, right mix) frames between the render
// thread and the spectrum worker. No locks: each side owns one counter, publishes it with
// release ordering after touching the entries and reads the other's with acquire ordering.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/engine/wake_signal.h"

namespace torvelina::engine {

class SpectrumRing {
public:
    static constexpr std::size_t kCapacityFrames = 32768;
    // A hop of the analysis: what the sleeping worker waits for.
    static constexpr std::size_t kWakeFrames = 512;

    // channels: interleaved channels of the pushed blocks, 1..32.
    explicit SpectrumRing(int channels);

    // Render thread. Stores each frame's left mix (mean of channels 0, 2, 4, ...) and right
    // mix (mean of 1, 3, 5, ...; one channel feeds both) and returns the frames that found the
    // ring full. Frames pushed across a clear() are discarded without being counted.
    std::size_t push(const float* block, std::size_t frames) noexcept;

    // Worker thread. Frames waiting to be taken.
    std::size_t available() const noexcept;
    // Worker thread. Moves up to maxFrames frames into the two histories; returns how many.
    std::size_t pop(double* left, double* right, std::size_t maxFrames) noexcept;
    // Worker thread. Sleeps (no timer) until kWakeFrames frames wait, or returns when
    // `keepWaiting` is false; whoever clears it calls wakeConsumer() afterwards. The render
    // thread wakes it at most once per kWakeFrames pushed frames.
    void waitForFrames(const std::atomic<bool>& keepWaiting) noexcept;
    // Any thread: ends a waitForFrames() now.
    void wakeConsumer() noexcept { dataSignal_.wakeAlways(); }
    bool consumerSleeping() const noexcept { return dataSignal_.armed(); }
    std::uint64_t consumerWakeCount() const noexcept { return dataSignal_.notifications(); }

    // Control thread, while the worker is stopped: forgets every frame.
    void clear() noexcept;

private:
    struct Entry {
        float left;
        float right;
    };
    static constexpr std::uint64_t kIndexMask = kCapacityFrames - 1;

    int channels_;
    float leftScale_;
    float rightScale_;
    std::vector<Entry> entries_;
    alignas(64) std::atomic<std::uint64_t> writeCount_{0};
    alignas(64) std::atomic<std::uint64_t> readCount_{0};
    WakeSignal dataSignal_;
};

}  // namespace torvelina::engine
