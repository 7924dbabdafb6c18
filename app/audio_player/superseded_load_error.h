#pragma once
// The error of a load that a newer request overtook: never shown, never counted as a failure.

#include "app/audio_player/audio_player_errors.h"

#include <stdexcept>
#include <string>

namespace torvelina::audio {

inline constexpr const char* kSupersededLoadText = "Audio source load was superseded by a newer selection";

inline Error supersededLoadError(std::string text = kSupersededLoadText) {
    return audioPlayerError(AudioPlayerErrorKind::supersededLoad, std::move(text));
}

inline bool isSupersededLoad(const Error& error) {
    return audioPlayerErrorKind(error) == AudioPlayerErrorKind::supersededLoad;
}

// The same, thrown by the engine front's steps that still fail by throwing.
class SupersededLoadError : public std::runtime_error {
public:
    explicit SupersededLoadError(const std::string& text = kSupersededLoadText) : std::runtime_error(text) {}
};

}  // namespace torvelina::audio
