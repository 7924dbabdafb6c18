#pragma once
// Reads a WAV, FLAC or MP3 file's own decoded format and length without decoding it.

#include <optional>
#include <string>

#include "host/engine/engine_reply_maps.h"

namespace torvelina::engine {

// Nothing when the file cannot be opened as one of the three families.
std::optional<TrackFormat> probeTrackFormat(const std::string& pathUtf8);

}  // namespace torvelina::engine
