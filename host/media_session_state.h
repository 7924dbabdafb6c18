#pragma once
// What the desktop's media controls are told of the player: the track, whether it plays, and a
// position anchored at the moment it was reported, so the position can be read at any time
// without the application sending every tick. Plain values; no D-Bus here.

#include "platform/toolkit/encodable_value.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <optional>

namespace host {

class MediaSessionState {
public:
    using Clock = std::chrono::steady_clock;

    enum class Status { stopped, playing, paused };

    // "updateMetadata": {"title", "artist", "album", "duration" (ms), "artPath" (text or null)}.
    // A new track gets a new id, so the desktop's controls know the track changed.
    void applyMetadata(const toolkit::EncodableMap& arguments);
    // "updatePlaybackState": {"isPlaying", "position" (ms), "duration" (ms), "speed"}.
    void applyPlaybackState(const toolkit::EncodableMap& arguments, Clock::time_point now);
    // "hideNotification": nothing is playing any more.
    void clear();
    void setVolume(double volume);

    Status status() const;
    bool hasTrack() const { return trackNumber_ > 0 && !hidden_; }
    double volume() const { return volume_; }
    // Microseconds into the track: the reported position, advanced while playing.
    std::int64_t positionUs(Clock::time_point now) const;
    std::int64_t lengthUs() const { return durationMs_ * 1000; }
    // The D-Bus object path naming the current track ("/org/torvelina/audio/track/N").
    QString trackId() const;

    // The xesam/mpris metadata map: mpris:trackid, xesam:title, xesam:artist (a list),
    // xesam:album, mpris:length (µs) and mpris:artUrl (a file URL) where known.
    QVariantMap metadata() const;

private:
    QString title_;
    QString artist_;
    QString album_;
    std::optional<QString> artPath_;
    std::int64_t durationMs_ = 0;
    std::int64_t positionMs_ = 0;
    Clock::time_point positionAt_{};
    double speed_ = 1.0;
    double volume_ = 1.0;
    bool playing_ = false;
    bool hidden_ = false;
    std::uint64_t trackNumber_ = 0;
};

}  // namespace host
