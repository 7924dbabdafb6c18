/*
 * Collects the chunks of one probe and turns them into a sample at the end. chunk() and tick()
 * both measure silence from the last chunk, and finish() adds the silence at the end of the
 * window.
 */
#include "app/features/radio/data/radio_quality_tally.h"

#include <algorithm>
#include <cmath>

namespace torvelina::radio {

RadioBurstSplit radioBurstSplit(const std::vector<RadioQualityChunk>& chunks, std::int64_t windowMs) {
    if (chunks.empty() || windowMs <= 0) return {};
    const std::int64_t third = windowMs / 3;
    if (third <= 0) return {};
    std::int64_t total = 0;
    std::int64_t tail = 0;
    for (const RadioQualityChunk& chunk : chunks) {
        total += chunk.bytes;
        if (chunk.atMs > windowMs - third) tail += chunk.bytes;
    }
    if (tail <= 0) return {};
    // With a 9000 ms window, 120000 bytes in total and 24000 of them after 6000 ms, the rate is
    // 24000 / 3000 = 8 bytes/ms. Steady sending explains 72000 bytes; the other 48000 make a burst
    // of 6000 ms, at a steady 64 kbps.
    const double rate = double(tail) / double(third);  // bytes per millisecond
    const double excess = double(total) - double(windowMs) * rate;
    return {excess > 0 ? std::llround(excess / rate) : 0, std::llround(8.0 * rate)};
}

void RadioQualityTally::seeGap(std::int64_t gapMs) {
    maxGapMs_ = std::max(maxGapMs_, gapMs);
    if (gapMs > gapLimitMs_) gaps_ = true;
}

void RadioQualityTally::chunk(std::int64_t atMs, std::int64_t bytes) {
    // The first chunk has no predecessor, so it cannot close a gap.
    if (started_) seeGap(atMs - lastChunkMs_);
    started_ = true;
    bytes_ += bytes;
    lastChunkMs_ = atMs;
    chunks_.push_back({atMs, bytes});
}

void RadioQualityTally::tick(std::int64_t nowMs) {
    // lastChunkMs_ stays put, so the measured gap grows from tick to tick.
    if (started_) seeGap(nowMs - lastChunkMs_);
}

RadioQualityProbeSample RadioQualityTally::finish(std::int64_t listenedMs, bool streamEnded) const {
    // The lower bound of 1 keeps the division for kbps below from dividing by zero.
    const std::int64_t window = std::clamp<std::int64_t>(listenedMs, 1, 60000);
    RadioQualityProbeSample sample;
    sample.bytes = bytes_;
    const std::int64_t trailing = window - lastChunkMs_;
    sample.maxGapMs = std::max(maxGapMs_, trailing);
    // A body that ended before the planned window counts as a gap, even without a long pause.
    sample.hadGaps = gaps_ || trailing > gapLimitMs_ || (streamEnded && window < windowMs_);
    sample.kbps = std::llround(double(bytes_) * 8.0 / double(window));
    const RadioBurstSplit split = radioBurstSplit(chunks_, window);
    sample.burstMs = split.burstMs;
    sample.steadyKbps = split.steadyKbps;
    return sample;
}

}  // namespace torvelina::radio
