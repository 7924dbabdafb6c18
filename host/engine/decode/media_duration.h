#pragma once
// The length of an opened input in milliseconds, from the container, the stream, the file
// size and bit rate, or as a last resort a bounded scan of the packets.

#include <cstdint>
#include <string>

#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina::engine {

inline constexpr int64_t kDurationScanLimitUs = 4'000'000;

// `localPath` is empty for network inputs (they get 0 when neither the container nor the
// stream knows the length). The scan leaves the input rewound to its start.
int64_t mediaDurationMs(const FfmpegLibrary& ff, AVFormatContext* format, int streamIndex, AVPacket* packet,
                        const std::string& localPath);

}  // namespace torvelina::engine
