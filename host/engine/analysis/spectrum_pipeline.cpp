/*
 * Carries audio from the render thread to the band analysis in overlapping windows. push only
 * fills the ring and counts what did not fit; step, on the consumer side, moves frames into the
 * histories and analyses each time a window is complete. Counters are relaxed atomics, so a
 * snapshot taken during an analysis may mix values of two windows.
 */
#include "host/engine/analysis/spectrum_pipeline.h"

#include <algorithm>

namespace torvelina::engine {

SpectrumPipeline::SpectrumPipeline(double sampleRateHz, int channels)
    : ring_(channels),
      bands_(sampleRateHz),
      historyLeft_(2 * SpectrumBands::kWindowFrames),
      historyRight_(2 * SpectrumBands::kWindowFrames) {}

void SpectrumPipeline::push(const float* block, std::size_t frames) noexcept {
    if (block == nullptr || frames == 0) return;
    const std::size_t dropped = ring_.push(block, frames);
    if (dropped > 0) {
        droppedSampleCount_.fetch_add(static_cast<std::int64_t>(dropped), std::memory_order_relaxed);
    }
}

static_assert(SpectrumRing::kWakeFrames == SpectrumBands::kHopFrames, "the worker wakes once per hop");

bool SpectrumPipeline::step() noexcept {
    constexpr std::size_t window = SpectrumBands::kWindowFrames;
    constexpr std::size_t keep = window - SpectrumBands::kHopFrames;
    std::size_t wanted = window - fillFrames_;
    std::size_t taken = 0;
    // The histories are rings of one window, each sample stored twice (at i and i + window), so
    // the newest window always lies in one piece and a hop moves no samples.
    while (wanted > 0) {
        // A run stops at the end of the history, so filling the window can take two rounds.
        const std::size_t room = std::min(wanted, window - writeFrame_);
        double* left = historyLeft_.data() + writeFrame_;
        double* right = historyRight_.data() + writeFrame_;
        const std::size_t popped = ring_.pop(left, right, room);
        if (popped == 0) break;
        std::copy(left, left + popped, left + window);
        std::copy(right, right + popped, right + window);
        // After the first 4096 frames this is back at 0. The next hop fills 0..511 and 4096..4607,
        // and the window then starts at 512.
        writeFrame_ = (writeFrame_ + popped) % window;
        wanted -= popped;
        taken += popped;
        if (popped < room) break;
    }
    if (taken == 0) return false;
    fillFrames_ += taken;
    if (fillFrames_ == window) {
        // Once full, the oldest sample sits where the next one will be written.
        bands_.analyse(historyLeft_.data() + writeFrame_, historyRight_.data() + writeFrame_);
        windowCount_.fetch_add(1, std::memory_order_relaxed);
        // Counting only the overlap as filled makes the next step ask for just 512 new frames.
        fillFrames_ = keep;
    }
    // True also for a partly filled window, so the worker tries again before it sleeps.
    return true;
}

SpectrumSnapshot SpectrumPipeline::snapshot() const {
    SpectrumSnapshot snapshot;
    for (std::size_t b = 0; b < snapshot.bands.size(); ++b) snapshot.bands[b] = bands_.published(b);
    snapshot.windowCount = windowCount();
    snapshot.droppedSampleCount = droppedSampleCount();
    return snapshot;
}

void SpectrumPipeline::clear() noexcept {
    ring_.clear();
    std::fill(historyLeft_.begin(), historyLeft_.end(), 0.0);
    std::fill(historyRight_.begin(), historyRight_.end(), 0.0);
    // With nothing counted as filled, the next analysis waits for 4096 new frames.
    fillFrames_ = 0;
    writeFrame_ = 0;
    bands_.reset();
    windowCount_.store(0, std::memory_order_relaxed);
    droppedSampleCount_.store(0, std::memory_order_relaxed);
}

}  // namespace torvelina::engine
