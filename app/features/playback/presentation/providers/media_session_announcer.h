#pragma once
// What the system's media session (taskbar and notification controls) hears of the player: the
// track, the playback state, and a position now and then. Without a session nothing is sent.
// UI thread only.

#include "app/features/playback/domain/entities/track.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::playback {

// The system's media session; calls never fail.
class PlayerMediaSession {
public:
    virtual ~PlayerMediaSession() = default;
    virtual void setMetadata(const Track& track, std::chrono::microseconds duration) = 0;
    virtual void setPlaybackState(bool playing, std::chrono::microseconds position,
                                  std::chrono::microseconds duration, double speed) = 0;
    virtual void hide() = 0;
    // The player's volume (0..1), for the desktop's volume control of the session.
    virtual void setVolume(double) {}
};

class MediaSessionAnnouncer {
public:
    using Duration = std::chrono::microseconds;

    explicit MediaSessionAnnouncer(std::shared_ptr<PlayerMediaSession> session)
        : session_(std::move(session)) {}

    void announceTrack(const Track& track, Duration duration);
    void announcePlayback(bool playing, Duration position, Duration duration, double speed);
    // A track stored without a length is announced again, once, with the length the engine found.
    void announceEngineDuration(const Track& track, Duration engineDuration);
    // Position events come many times a second; every 50th reaches the session.
    void announcePositionEvent(bool playing, Duration position, Duration duration, double speed);
    void hide();
    void announceVolume(double volume);

private:
    static constexpr int kEveryPositions = 50;

    std::shared_ptr<PlayerMediaSession> session_;
    std::optional<QString> engineDurationTrackId_;
    std::int64_t positionEvents_ = 0;
};

}  // namespace torvelina::playback
