#pragma once
// The failures of the audio engine front, as Error values whose code says the kind, so that the
// player tells a superseded load (never shown) from a station that did not open or an engine that
// answered out of turn without matching texts. The messages keep the texts these failures have
// always shown.

#include "app/audio_player/superseded_load_error.h"

#include "platform/base/result.h"

#include <string>

namespace torvelina::playback {

// The codes lie below the media player's failure kinds (which pass through the front
// unchanged), except superseded, which is the media player's own.
enum class EngineFailure : int {
    // Any failure without a kind of its own: a refused channel call, the media player's.
    other = 0,
    // A newer load, pause or stop overtook this one: never shown, never counted as a failure.
    superseded = static_cast<int>(audio::AudioPlayerErrorKind::supersededLoad),
    // No address of a station opened; the message is the last address's reason.
    stationUnplayable = 2,
    // The request cannot be served as things stand: the native engine has no state for it, there
    // is no source (or station address), the transport settings rule the native path out, the
    // queue does not match.
    nativeState,
    // The native engine's reply is not what the application reads.
    nativeFormat,
    // The stream's sample rate is not known yet, so no processing can be planned for it.
    rateUnknown,
    // The dynamic-EQ settings lie outside what the engine takes at the stream's rate (remembered
    // settings at a new item's lower rate); the message is the range check's.
    settingsOutOfRange,
};

// The kinds with a code of their own run without a gap from superseded to the last one, so a
// code reads back by its range alone.
inline constexpr EngineFailure kLastEngineFailure = EngineFailure::settingsOutOfRange;
static_assert(static_cast<int>(EngineFailure::superseded) + 1 ==
                  static_cast<int>(EngineFailure::stationUnplayable),
              "the engine front's codes follow the media player's superseded code without a gap");
static_assert(static_cast<int>(kLastEngineFailure) <
                  static_cast<int>(audio::AudioPlayerErrorKind::unimplementedRequest),
              "the engine front's codes must not read as the media player's");

inline Error engineError(EngineFailure kind, std::string message) {
    return Error{std::move(message), static_cast<int>(kind)};
}

inline EngineFailure engineFailureOf(const Error& error) {
    if (error.code < static_cast<int>(EngineFailure::superseded) ||
        error.code > static_cast<int>(kLastEngineFailure))
        return EngineFailure::other;
    return static_cast<EngineFailure>(error.code);
}

inline Error supersededLoad() { return audio::supersededLoadError(); }

inline bool isSupersededLoad(const Error& error) { return audio::isSupersededLoad(error); }

}  // namespace torvelina::playback
