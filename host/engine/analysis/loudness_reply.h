#pragma once
// The loudness scan's channel replies as plain maps, which the channel layer encodes.
// Keys are looked up by name on the other side; std::map keeps them sorted as on the wire.

#include "host/engine/analysis/loudness_scanner.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace torvelina::engine {

using LoudnessReplyValue = std::variant<bool, std::int32_t, double>;
using LoudnessReplyMap = std::map<std::string, LoudnessReplyValue>;

// {"started": bool}
LoudnessReplyMap loudnessStartReply(bool started);

// {"pending": true} while a scan runs; {"pending": false, "code", "lufs", "peakDbfs",
// "seconds"} once a scan has left results; {"pending": false, "code": 1} before that.
LoudnessReplyMap loudnessResultReply(const LoudnessScanStatus& status);

}  // namespace torvelina::engine
