#pragma once
// The failures of the audio player layer and its back-ends, as Error values whose code says the
// kind, so that callers tell a superseded load from an item that cannot be played without
// matching texts.

#include "platform/base/result.h"

#include <string>

namespace torvelina::audio {

enum class AudioPlayerErrorKind : int {
    none = 0,
    // A load that a newer request overtook: never shown, never counted as a failure. The engine
    // front gives its own superseded loads the same code, so one passed up unchanged still reads
    // as superseded there.
    supersededLoad = 1,
    // The other kinds lie apart from the codes of the layers above, which may pass them up
    // unchanged.
    // A request the back-end does not handle.
    unimplementedRequest = 101,
    // A source kind or operation the back-end cannot carry out.
    unsupportedOperation,
    // An item that could not be played (it failed to open, or failed while playing).
    playbackFailure,
    // No back-end is registered to create players.
    noPlatform,
    // The back-end refused a request about its players (a duplicate or unknown id, a player it
    // could not create).
    platform,
    // libmpv refused a command or a property, or its player was already disposed.
    mediaLibrary,
    // An item of the queue failed to open and the back-end went on to the next one by itself;
    // the message is the item's address. Nothing is to be done but to say so.
    itemSkipped,
};

inline Error audioPlayerError(AudioPlayerErrorKind kind, std::string message) {
    return Error{std::move(message), static_cast<int>(kind)};
}

inline AudioPlayerErrorKind audioPlayerErrorKind(const Error& error) {
    return static_cast<AudioPlayerErrorKind>(error.code);
}

}  // namespace torvelina::audio
