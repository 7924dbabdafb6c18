#pragma once
// The scanner's state as the engine's loudness reply sees it (the reply map itself is built with
// the other reply maps).

#include "host/engine/analysis/loudness_scanner.h"
#include "host/engine/engine_reply_maps.h"

namespace torvelina::engine {

LoudnessScanReply toLoudnessScanReply(const LoudnessScanStatus& status);

}  // namespace torvelina::engine
