#pragma once
// A LoudnessFrameSource over the FFmpeg libraries: demux, decode and convert to interleaved
// signed 32-bit PCM, one or two channels (more are mixed down to stereo), at the file's rate
// halved while it exceeds the cap and is even.

#include "host/engine/analysis/loudness_frame_source.h"

#include <memory>
#include <string>

namespace torvelina::engine {

Result<std::unique_ptr<LoudnessFrameSource>> openFfmpegLoudnessSource(const std::string& path, int maxRateHz);

}  // namespace torvelina::engine
