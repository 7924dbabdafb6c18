#pragma once
// The live stream's state on the native engine, read from its integer wire code.

#include "platform/toolkit/encodable_value.h"

namespace torvelina::native_audio {

enum class LiveState { off, connecting, buffering, playing, stalled, failed };

// 1 connecting, 2 buffering, 3 playing, 4 stalled, 5 failed; anything else (none included) off.
LiveState liveStateFromCode(const toolkit::EncodableValue* code);

}  // namespace torvelina::native_audio
