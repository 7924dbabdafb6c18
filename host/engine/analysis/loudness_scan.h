#pragma once
// One loudness scan of one file, run to the end on the calling thread: open, plan the
// excerpts, feed the K-weighting meter, gate, and report one of the result codes.

#include "host/engine/analysis/loudness_frame_source.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace torvelina::engine {

enum class LoudnessScanCode : std::int32_t {
    measured = 0,
    unreadable = 1,  // fails to open, no rate or channels; also "no scan finished yet"
    cancelled = 2,
    nothingGated = 3,  // silence, or less than one 400 ms block read
};

struct LoudnessScanResult {
    LoudnessScanCode code = LoudnessScanCode::unreadable;
    double lufs = 0.0;
    double peakDbfs = -120.0;
    double seconds = 0.0;
    bool operator==(const LoudnessScanResult&) const = default;
};

struct LoudnessScanRequest {
    std::string path;                // UTF-8
    std::int32_t maxRateHz = 0;      // 0: the file's own rate
    std::int32_t sampleSeconds = 0;  // 0: the whole file
};

// Long files are measured from three excerpts (at 15, 45 and 75 % of the duration) of a
// third of sampleSeconds each, when the file is longer than 1.5 x sampleSeconds.
struct LoudnessExcerptPlan {
    static constexpr std::array<int, 3> kStartPercents{15, 45, 75};
    bool sampling = false;
    std::int64_t excerptFrames = 0;
    std::array<std::int64_t, 3> seekMs{};
    bool operator==(const LoudnessExcerptPlan&) const = default;
};

LoudnessExcerptPlan planLoudnessExcerpts(std::int64_t durationMs, std::int32_t sampleSeconds,
                                         int sampleRateHz);

// cancelRequested is polled before every read.
LoudnessScanResult scanLoudness(const LoudnessSourceOpener& open, const LoudnessScanRequest& request,
                                const std::atomic<bool>& cancelRequested);

}  // namespace torvelina::engine
