#pragma once
// The engine front, its native path and the station loader still end their own steps by
// throwing; a media-player request that failed is passed on to them that way, with its text.
// A superseded load stays a SupersededLoadError, which those steps tell apart from failures.

#include "app/audio_player/superseded_load_error.h"

#include "platform/base/result.h"

#include <stdexcept>

namespace torvelina::player {

class MediaPlayerFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void raiseMediaPlayerError(const Error& error) {
    if (audio::isSupersededLoad(error)) throw audio::SupersededLoadError(error.message);
    throw MediaPlayerFailure(error.message);
}

template <class T>
void raiseIfFailed(const Result<T>& result) {
    if (!result.ok()) raiseMediaPlayerError(result.error());
}

}  // namespace torvelina::player
