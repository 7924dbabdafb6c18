#include "host/engine/analysis/spectrum_pipeline.h"

#include <algorithm>

namespace torvelina::engine {

SpectrumPipeline::SpectrumPipeline(double sampleRateHz, int channels)
    : ring_(channels),
      bands_(sampleRateHz),
      historyLeft_(SpectrumBands::kWindowFrames),
      historyRight_(SpectrumBands::kWindowFrames) {}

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
    const std::size_t taken = ring_.pop(historyLeft_.data() + fillFrames_, historyRight_.data() + fillFrames_,
                                        window - fillFrames_);
    if (taken == 0) return false;
    fillFrames_ += taken;
    if (fillFrames_ == window) {
        bands_.analyse(historyLeft_.data(), historyRight_.data());
        windowCount_.fetch_add(1, std::memory_order_relaxed);
        std::copy(historyLeft_.begin() + (window - keep), historyLeft_.end(), historyLeft_.begin());
        std::copy(historyRight_.begin() + (window - keep), historyRight_.end(), historyRight_.begin());
        fillFrames_ = keep;
    }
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
    fillFrames_ = 0;
    bands_.reset();
    windowCount_.store(0, std::memory_order_relaxed);
    droppedSampleCount_.store(0, std::memory_order_relaxed);
}

}  // namespace torvelina::engine
