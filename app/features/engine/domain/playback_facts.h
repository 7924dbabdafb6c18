#pragma once
// What playback acts on in the native engine's state: whether an item is loaded, plays or ended,
// how a station's connection stands, and the errors. While no window shows the telemetry, the poll
// reads only these and fetches the whole state when one of them changed.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/engine/domain/live_state.h"

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <QString>

#include <optional>

namespace torvelina::native_audio {

struct PlaybackFacts {
    bool loaded = false, playing = false, completed = false, live = false;
    LiveState liveState = LiveState::off;
    std::optional<QString> liveError, error;

    // Read as the whole state reads these keys; a missing or mistyped flag fails.
    static Result<PlaybackFacts> fromMap(const toolkit::EncodableMap& map);
    static PlaybackFacts of(const DynamicAudioState& state);
    bool operator==(const PlaybackFacts&) const = default;
};

}  // namespace torvelina::native_audio
