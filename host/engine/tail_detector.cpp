/*
 * Counts two saturating frame totals over the tail, all of it and its latest unbroken quiet run;
 * either one reaching its limit ends the tail.
 */
#include "host/engine/tail_detector.h"

#include <algorithm>
#include <cmath>

namespace torvelina::engine {

// Limits round up to whole frames: 11025 Hz gives 551.25, hence 552 quiet frames.
TailDetector::TailDetector(std::uint32_t sampleRateHz)
    : quietSpanFrames_(static_cast<std::uint64_t>(std::ceil(sampleRateHz * kQuietSpanMs / 1000.0))),
      maximumTailFrames_(static_cast<std::uint64_t>(std::ceil(sampleRateHz * kMaximumTailMs / 1000.0))) {}

bool TailDetector::addTail(const float* stereoFrames, std::uint32_t frames) noexcept {
    if (frames == 0) return false;
    bool quiet = true;
    for (std::uint32_t i = 0; i < frames * 2 && quiet; ++i) {
        const float sample = stereoFrames[i];
        quiet = std::isfinite(sample) && std::fabs(sample) <= kQuietLevel;
    }
    tailFrames_ = std::min(tailFrames_ + frames, maximumTailFrames_);
    // One loud or non-finite sample makes the whole block loud and restarts the quiet run.
    quietFrames_ = quiet ? std::min(quietFrames_ + frames, quietSpanFrames_) : 0;
    return quietFrames_ >= quietSpanFrames_ || tailFrames_ >= maximumTailFrames_;
}

void TailDetector::reset() noexcept {
    tailFrames_ = 0;
    quietFrames_ = 0;
}

}  // namespace torvelina::engine
