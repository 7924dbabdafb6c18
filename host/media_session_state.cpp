/*
 * Keeps the last reported track, playback and volume, and derives from them what MPRIS clients
 * read. A missing or mistyped field falls back to an empty text, zero or a default instead of
 * failing the report. Status, track id and metadata depend on hasTrack, so a hidden or never
 * reported track reads as stopped with the NoTrack id.
 */
#include "host/media_session_state.h"

#include <QDBusObjectPath>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace host {
namespace {

QString mediaText(const toolkit::EncodableMap& map, const char* key) {
    const toolkit::EncodableValue* value = map.find(key);
    const std::string* text = value ? value->text() : nullptr;
    return text ? QString::fromStdString(*text) : QString();
}

std::int64_t mediaMillis(const toolkit::EncodableMap& map, const char* key) {
    const toolkit::EncodableValue* value = map.find(key);
    const std::optional<std::int64_t> number = value ? value->integer() : std::nullopt;
    // Negative numbers become 0, the same as an absent field; a duration of 0 therefore means
    // unknown.
    return number ? std::max<std::int64_t>(*number, 0) : 0;
}

}  // namespace

void MediaSessionState::applyMetadata(const toolkit::EncodableMap& arguments) {
    title_ = mediaText(arguments, "title");
    artist_ = mediaText(arguments, "artist");
    album_ = mediaText(arguments, "album");
    durationMs_ = mediaMillis(arguments, "duration");
    const QString art = mediaText(arguments, "artPath");
    artPath_ = art.isEmpty() ? std::nullopt : std::optional<QString>(art);
    hidden_ = false;
    // Each call counts as a new track, even with the same texts. The changed id also keeps the
    // service from taking the next position report for a seek.
    ++trackNumber_;
}

void MediaSessionState::applyPlaybackState(const toolkit::EncodableMap& arguments, Clock::time_point now) {
    const toolkit::EncodableValue* playing = arguments.find("isPlaying");
    playing_ = playing && playing->getIf<bool>() && *playing->getIf<bool>();
    positionMs_ = mediaMillis(arguments, "position");
    positionAt_ = now;
    // A report without a positive duration keeps the one already known.
    if (const std::int64_t duration = mediaMillis(arguments, "duration"); duration > 0) durationMs_ = duration;
    const toolkit::EncodableValue* speed = arguments.find("speed");
    const double* speedValue = speed ? speed->getIf<double>() : nullptr;
    // The speed multiplies elapsed time in positionUs, so a zero, negative or non-finite one is
    // replaced by 1.0.
    speed_ = speedValue && std::isfinite(*speedValue) && *speedValue > 0 ? *speedValue : 1.0;
    hidden_ = false;
}

// The texts and trackNumber_ stay, so a later playback report shows the same track again under the
// same id.
void MediaSessionState::clear() {
    hidden_ = true;
    playing_ = false;
    positionMs_ = 0;
}

void MediaSessionState::setVolume(double volume) {
    // NaN would pass through std::clamp, so a non-finite value is dropped and the previous volume
    // stays.
    if (std::isfinite(volume)) volume_ = std::clamp(volume, 0.0, 1.0);
}

MediaSessionState::Status MediaSessionState::status() const {
    if (!hasTrack()) return Status::stopped;
    return playing_ ? Status::playing : Status::paused;
}

// With 60000 ms reported while playing at speed 1.5, two seconds later this gives 60,000,000 +
// 3,000,000 = 63,000,000 µs; a known duration of 62000 ms caps it at 62,000,000.
std::int64_t MediaSessionState::positionUs(Clock::time_point now) const {
    std::int64_t us = positionMs_ * 1000;
    if (playing_ && now > positionAt_) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - positionAt_).count();
        us += static_cast<std::int64_t>(static_cast<double>(elapsed) * speed_);
    }
    return durationMs_ > 0 ? std::min(us, lengthUs()) : us;
}

QString MediaSessionState::trackId() const {
    if (!hasTrack()) return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    return QStringLiteral("/org/torvelina/audio/track/%1").arg(trackNumber_);
}

QVariantMap MediaSessionState::metadata() const {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    if (!hasTrack()) return map;
    map.insert(QStringLiteral("xesam:title"), title_);
    if (!artist_.isEmpty()) map.insert(QStringLiteral("xesam:artist"), QStringList{artist_});
    if (!album_.isEmpty()) map.insert(QStringLiteral("xesam:album"), album_);
    if (durationMs_ > 0) map.insert(QStringLiteral("mpris:length"), qlonglong(lengthUs()));
    if (artPath_) {
        // The art is either a local file or already a URL.
        const QUrl url = artPath_->startsWith('/') ? QUrl::fromLocalFile(*artPath_) : QUrl(*artPath_);
        if (url.isValid()) map.insert(QStringLiteral("mpris:artUrl"), url.toString(QUrl::FullyEncoded));
    }
    return map;
}

}  // namespace host
