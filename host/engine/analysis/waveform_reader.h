#pragma once
// The loudness envelope of a whole file for a seek bar: the file is decoded once (at a lowered
// rate, which keeps every peak that matters for drawing) and cut into equal time slices; each
// slice gives its peak, and the peaks are scaled so that the loudest slice is 1. Runs on a worker
// thread of the caller's choosing; `stop` ends it early.

#include "host/engine/analysis/loudness_frame_source.h"
#include "platform/base/result.h"

#include <atomic>
#include <string>
#include <vector>

namespace torvelina::engine {

inline constexpr int kWaveformAnalysisMaxRateHz = 24000;
inline constexpr int kWaveformMaxSamples = 65536;

// `samples` values, 0..1, in time order. Fails for a file without audio, a read error, a count
// outside 1..kWaveformMaxSamples, or when stopped.
Result<std::vector<float>> readWaveform(const std::string& path, int samples,
                                        const LoudnessSourceOpener& open, const std::atomic<bool>& stop);

}  // namespace torvelina::engine
