#pragma once
// The bookkeeping of one quality probe, apart from the network: the chunks as they arrive on the
// listening clock, the longest pause (also while it lasts), and at the end the rate and the split
// of what the server sent at once (its burst) from its steady rate over the window's last third.

#include "app/features/radio/data/radio_station_probe.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace torvelina::radio {

struct RadioQualityChunk {
    std::int64_t atMs = 0;  // on the listening clock, which starts at the first chunk
    std::int64_t bytes = 0;
};

struct RadioBurstSplit {
    std::optional<std::int64_t> burstMs;
    std::optional<std::int64_t> steadyKbps;
    bool operator==(const RadioBurstSplit&) const = default;
};

// None for both when nothing came in the window's last third.
RadioBurstSplit radioBurstSplit(const std::vector<RadioQualityChunk>& chunks, std::int64_t windowMs);

class RadioQualityTally {
public:
    RadioQualityTally(std::int64_t gapLimitMs, std::int64_t windowMs) : gapLimitMs_(gapLimitMs), windowMs_(windowMs) {}

    void chunk(std::int64_t atMs, std::int64_t bytes);
    // A stall is seen while it lasts, not only when the next chunk comes.
    void tick(std::int64_t nowMs);
    // `listenedMs`: the listening clock at the end; `streamEnded`: the body ended by itself.
    RadioQualityProbeSample finish(std::int64_t listenedMs, bool streamEnded) const;

    std::int64_t bytes() const { return bytes_; }

private:
    void seeGap(std::int64_t gapMs);

    std::int64_t gapLimitMs_;
    std::int64_t windowMs_;
    std::int64_t bytes_ = 0;
    std::int64_t lastChunkMs_ = 0;
    std::int64_t maxGapMs_ = 0;
    bool gaps_ = false;
    bool started_ = false;
    std::vector<RadioQualityChunk> chunks_;
};

}  // namespace torvelina::radio
