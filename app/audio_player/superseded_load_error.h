#pragma once
// The error of a load that a newer request overtook: never shown, never counted as a failure.

#include "app/audio_player/audio_player_errors.h"

#include <string>

namespace torvelina::audio {

inline constexpr const char* kSupersededLoadText = "Audio source load was superseded by a newer selection";

inline Error supersededLoadError(std::string text = kSupersededLoadText) {
    return audioPlayerError(AudioPlayerErrorKind::supersededLoad, std::move(text));
}

inline bool isSupersededLoad(const Error& error) {
    return audioPlayerErrorKind(error) == AudioPlayerErrorKind::supersededLoad;
}

}  // namespace torvelina::audio
