/*
 * Passes player events on to an optional session, using a remembered track id and an event count
 * to hold back repeats.
 */
#include "app/features/playback/presentation/providers/media_session_announcer.h"

namespace torvelina::playback {

void MediaSessionAnnouncer::announceTrack(const Track& track, Duration duration) {
    if (session_) session_->setMetadata(track, duration);
}

void MediaSessionAnnouncer::announcePlayback(bool playing, Duration position, Duration duration,
                                             double speed) {
    if (session_) session_->setPlaybackState(playing, position, duration, speed);
}

void MediaSessionAnnouncer::announceEngineDuration(const Track& track, Duration engineDuration) {
    // Only the latest id is remembered, so playing A, B and A again announces A's length a second
    // time.
    if (track.durationInSeconds >= 1 || engineDuration <= Duration(0) || engineDurationTrackId_ == track.id)
        return;
    engineDurationTrackId_ = track.id;
    announceTrack(track, engineDuration);
}

void MediaSessionAnnouncer::announcePositionEvent(bool playing, Duration position, Duration duration,
                                                  double speed) {
    // The count rises before the test, so the 50th event is the first one sent, then the 100th;
    // the count runs on across tracks.
    if (++positionEvents_ % kEveryPositions == 0) announcePlayback(playing, position, duration, speed);
}

void MediaSessionAnnouncer::announceVolume(double volume) {
    if (session_) session_->setVolume(volume);
}

void MediaSessionAnnouncer::hide() {
    if (session_) session_->hide();
}

}  // namespace torvelina::playback
