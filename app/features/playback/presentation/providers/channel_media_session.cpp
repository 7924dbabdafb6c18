/*
 * Turns the player's calls into media-session service calls, with times cut to whole milliseconds.
 * Each call is started detached under a label that names it, and the method returns without
 * waiting for the answer.
 */
#include "app/features/playback/presentation/providers/channel_media_session.h"

#include "app/core/services/media_session_service.h"
#include "platform/state/async_tasks.h"

namespace torvelina::playback {
namespace {

// Cuts towards zero and does not round: 1999 microseconds become 1 millisecond.
std::chrono::milliseconds wholeMs(std::chrono::microseconds d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d);
}

}  // namespace

void ChannelMediaSession::setMetadata(const Track& track, std::chrono::microseconds duration) {
    // The track id is the catalog id; a file path is no number and goes out as 0.
    startDetached(
        MediaSessionService::updateMetadata(track.title, track.artist, track.album, wholeMs(duration),
                                            track.albumArtPath, track.filePath, track.id),
        "media session metadata");
}

void ChannelMediaSession::setPlaybackState(bool playing, std::chrono::microseconds position,
                                           std::chrono::microseconds duration, double speed) {
    // Position and duration are converted separately, each losing less than a millisecond. The
    // speed is passed on as it is.
    startDetached(
        MediaSessionService::updatePlaybackState(playing, wholeMs(position), wholeMs(duration), speed),
        "media session playback state");
}

void ChannelMediaSession::hide() {
    // The returned task has to be handed to something, as this method is not a coroutine and
    // cannot await it.
    startDetached(MediaSessionService::hideNotification(), "hiding the media session");
}

void ChannelMediaSession::setVolume(double volume) {
    startDetached(MediaSessionService::updateVolume(volume), "media session volume");
}

}  // namespace torvelina::playback
