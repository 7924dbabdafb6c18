#pragma once
// The spectrum analyzer without its thread: the ring the render thread pushes into, the
// 4096-frame histories advanced by a hop of 512 frames, the analysis and the counters.
// `SpectrumAnalyzer` runs step() on its worker; tests drive it by hand.

#include "host/engine/analysis/spectrum_bands.h"
#include "host/engine/analysis/spectrum_ring.h"
#include "host/engine/analysis/spectrum_snapshot.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvelina::engine {

class SpectrumPipeline {
public:
    // Arguments are checked by the caller (see SpectrumAnalyzer::create).
    SpectrumPipeline(double sampleRateHz, int channels);

    // Producer (render thread): the frames of an interleaved block; never blocks or allocates.
    void push(const float* block, std::size_t frames) noexcept;

    // Consumer (worker thread): takes what the ring holds up to a full window and analyses
    // when the window is full. Returns false when the ring was empty.
    bool step() noexcept;
    // Consumer: sleeps until a hop of frames waits or `keepWaiting` turned false (see wake()).
    void waitForHop(const std::atomic<bool>& keepWaiting) noexcept { ring_.waitForFrames(keepWaiting); }
    // Any thread: ends a waitForHop() after its flag was cleared.
    void wake() noexcept { ring_.wakeConsumer(); }
    bool workerSleeping() const noexcept { return ring_.consumerSleeping(); }
    std::uint64_t workerWakeCount() const noexcept { return ring_.consumerWakeCount(); }

    // Any thread.
    SpectrumSnapshot snapshot() const;
    std::int64_t windowCount() const noexcept { return windowCount_.load(std::memory_order_relaxed); }
    std::int64_t droppedSampleCount() const noexcept {
        return droppedSampleCount_.load(std::memory_order_relaxed);
    }

    // Only while no worker runs: ring, histories, counters and values back to zero.
    void clear() noexcept;

private:
    SpectrumRing ring_;
    SpectrumBands bands_;
    // Two copies of one window each (see step()).
    std::vector<double> historyLeft_;
    std::vector<double> historyRight_;
    std::size_t fillFrames_ = 0;
    std::size_t writeFrame_ = 0;
    std::atomic<std::int64_t> windowCount_{0};
    std::atomic<std::int64_t> droppedSampleCount_{0};
};

}  // namespace torvelina::engine
