#pragma once
// The failures of the audio player layer and its back-ends, as Error values whose code says the
// kind, so that callers tell a superseded load from an item that cannot be played without
// matching texts.

#include "platform/base/result.h"

#include <string>

namespace torvelina::audio {

enum class AudioPlayerErrorKind : int {
    none = 0,
    // A request the back-end does not handle.
    unimplementedRequest = 1,
    // A source kind or operation the back-end cannot carry out.
    unsupportedOperation,
    // An item that could not be played (it failed to open, or failed while playing).
    playbackFailure,
    // A load that a newer request overtook: never shown, never counted as a failure.
    supersededLoad,
    // No back-end is registered to create players.
    noPlatform,
    // The back-end refused a request about its players (a duplicate or unknown id, a player it
    // could not create).
    platform,
    // libmpv refused a command or a property, or its player was already disposed.
    mediaLibrary,
};

inline Error audioPlayerError(AudioPlayerErrorKind kind, std::string message) {
    return Error{std::move(message), static_cast<int>(kind)};
}

inline AudioPlayerErrorKind audioPlayerErrorKind(const Error& error) {
    return static_cast<AudioPlayerErrorKind>(error.code);
}

}  // namespace torvelina::audio
