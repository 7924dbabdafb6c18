#pragma once
// The format facts of a local audio file, read by opening it with FFmpeg: codec, rate, channels,
// bit depth (lossless codecs only) and bitrate. Opening has a deadline, so a damaged or slow
// file never holds the caller up for long.

#include "app/features/playback/domain/entities/now_playing_format.h"

#include <QString>

#include <chrono>
#include <optional>

namespace torvelina::playback {

inline constexpr std::chrono::milliseconds kTrackFormatProbeLimit{3000};

// None when the file cannot be opened or holds no audio stream. Blocks; safe on any thread.
std::optional<TrackFormatInfo> probeTrackFormat(const QString& path,
                                                std::chrono::milliseconds limit = kTrackFormatProbeLimit);

}  // namespace torvelina::playback
