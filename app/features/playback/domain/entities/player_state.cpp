/*
 * Implements a playback snapshot that is changed by copying: copyWith overlays the changes that
 * are set on a copy, and the constructor does the same on a default state. The queue sits behind a
 * shared pointer to a const list, so copies share one list until a change brings another. That
 * pointer must not be null, as comparison, hash and text read through it. Equality, hash and
 * toString cover the same fields as copyWith, so a new field belongs in all four.
 */
#include "app/features/playback/domain/entities/player_state.h"

#include "app/features/playback/domain/entities/value_text.h"

#include <QHashFunctions>

#include <cmath>
#include <cstring>

namespace torvelina::playback {
namespace {

// Numerically equal, or the very same value (so a NaN equals itself).
bool sameDouble(double a, double b) { return a == b || std::memcmp(&a, &b, sizeof a) == 0; }

// An unset change leaves the field alone. A field that is itself optional needs a doubly optional
// change: an outer value holding an empty inner one clears the field.
template <class T>
void take(T& field, const std::optional<T>& change) {
    if (change) field = *change;
}

}  // namespace

PlayerState::PlayerState(const Changes& initial) { *this = PlayerState().copyWith(initial); }

PlayerState PlayerState::copyWith(const Changes& c) const {
    PlayerState s = *this;
    take(s.currentTrack_, c.currentTrack);
    take(s.isPlaying_, c.isPlaying);
    take(s.position_, c.position);
    take(s.duration_, c.duration);
    take(s.volume_, c.volume);
    take(s.stereoBalanceDb_, c.stereoBalanceDb);
    take(s.playbackSpeed_, c.playbackSpeed);
    take(s.isLoopEnabled_, c.isLoopEnabled);
    take(s.loopMode_, c.loopMode);
    take(s.isShuffleEnabled_, c.isShuffleEnabled);
    // A new list is allocated rather than the old one edited, since earlier states may still share
    // it.
    if (c.playlist) s.playlist_ = std::make_shared<const QList<Track>>(*c.playlist);
    take(s.currentIndex_, c.currentIndex);
    take(s.bufferedPosition_, c.bufferedPosition);
    take(s.isLoading_, c.isLoading);
    take(s.isReconnecting_, c.isReconnecting);
    take(s.isRadioBuffering_, c.isRadioBuffering);
    take(s.isRadioFallback_, c.isRadioFallback);
    take(s.radioReconnectAttempt_, c.radioReconnectAttempt);
    take(s.errorMessage_, c.errorMessage);
    return s;
}

// The played share in whole milliseconds: 30 s of 120 s gives 30000 / 120000 = 0.25. Nothing is
// clamped, so a position past the duration gives more than 1.
double PlayerState::progress() const {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    if (!duration_) return 0.0;
    const auto totalMs = duration_cast<milliseconds>(*duration_).count();
    // A duration under one millisecond truncates to 0 and must not become the divisor.
    if (totalMs < 1) return 0.0;
    return double(duration_cast<milliseconds>(position_).count()) / double(totalMs);
}

// Doubles go through sameDouble so that a state holding a NaN still equals its own copy. The queue
// pointers are compared first, which spares states that share a list the track-by-track
// comparison.
bool PlayerState::operator==(const PlayerState& o) const {
    return currentTrack_ == o.currentTrack_ && isPlaying_ == o.isPlaying_ && position_ == o.position_ &&
           duration_ == o.duration_ && sameDouble(volume_, o.volume_) &&
           sameDouble(stereoBalanceDb_, o.stereoBalanceDb_) && sameDouble(playbackSpeed_, o.playbackSpeed_) &&
           isLoopEnabled_ == o.isLoopEnabled_ && loopMode_ == o.loopMode_ &&
           isShuffleEnabled_ == o.isShuffleEnabled_ &&
           (playlist_ == o.playlist_ || *playlist_ == *o.playlist_) && currentIndex_ == o.currentIndex_ &&
           bufferedPosition_ == o.bufferedPosition_ && isLoading_ == o.isLoading_ &&
           isReconnecting_ == o.isReconnecting_ && isRadioBuffering_ == o.isRadioBuffering_ &&
           isRadioFallback_ == o.isRadioFallback_ && radioReconnectAttempt_ == o.radioReconnectAttempt_ &&
           errorMessage_ == o.errorMessage_;
}

// Equal states must hash alike, so only fields that operator== compares may go in. The cost grows
// with the queue, as each track is hashed.
std::size_t PlayerState::hash() const {
    QtPrivate::QHashCombine combine;
    std::size_t h = 0x50534154U;  // the kind
    h = combine(h, currentTrack_ ? currentTrack_->hash() : 0U);
    h = combine(h, isPlaying_);
    h = combine(h, qint64(position_.count()));
    // The -1 keeps an unknown duration apart from a known one of 0.
    h = combine(h, duration_ ? qint64(duration_->count()) : qint64(-1));
    h = combine(h, volume_);
    h = combine(h, stereoBalanceDb_);
    h = combine(h, playbackSpeed_);
    h = combine(h, isLoopEnabled_);
    h = combine(h, int(loopMode_));
    h = combine(h, isShuffleEnabled_);
    for (const Track& t : *playlist_) h = combine(h, t.hash());
    h = combine(h, playlist_->size());
    h = combine(h, currentIndex_);
    h = combine(h, qint64(bufferedPosition_.count()));
    h = combine(h, isLoading_);
    h = combine(h, isReconnecting_);
    h = combine(h, isRadioBuffering_);
    h = combine(h, isRadioFallback_);
    h = combine(h, radioReconnectAttempt_);
    // A missing message hashes as empty text here; the has_value step after it tells it from a
    // message that is present but empty.
    h = combine(h, errorMessage_.value_or(QString()));
    h = combine(h, errorMessage_.has_value());
    return h;
}

std::size_t qHash(const PlayerState& state, std::size_t seed) { return state.hash() ^ seed; }

// The loop mode needs its playback:: qualifier, because inside the class the member toString hides
// the free function.
QString PlayerState::toString() const {
    auto boolText = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QStringList queue;
    for (const Track& t : *playlist_) queue << t.toString();
    QStringList parts;
    parts << QStringLiteral("currentTrack: ") +
                 optionalText(currentTrack_, [](const Track& t) { return t.toString(); })
          << QStringLiteral("isPlaying: ") + boolText(isPlaying_)
          << QStringLiteral("position: ") + durationText(position_)
          << QStringLiteral("duration: ") +
                 optionalText(duration_, [](Duration d) { return durationText(d); })
          << QStringLiteral("volume: ") + doubleText(volume_)
          << QStringLiteral("stereoBalanceDb: ") + doubleText(stereoBalanceDb_)
          << QStringLiteral("playbackSpeed: ") + doubleText(playbackSpeed_)
          << QStringLiteral("isLoopEnabled: ") + boolText(isLoopEnabled_)
          << QStringLiteral("loopMode: ") + playback::toString(loopMode_)
          << QStringLiteral("isShuffleEnabled: ") + boolText(isShuffleEnabled_)
          << QStringLiteral("playlist: [") + queue.join(QStringLiteral(", ")) + QStringLiteral("]")
          << QStringLiteral("currentIndex: ") + QString::number(currentIndex_)
          << QStringLiteral("bufferedPosition: ") + durationText(bufferedPosition_)
          << QStringLiteral("isLoading: ") + boolText(isLoading_)
          << QStringLiteral("isReconnecting: ") + boolText(isReconnecting_)
          << QStringLiteral("isRadioBuffering: ") + boolText(isRadioBuffering_)
          << QStringLiteral("isRadioFallback: ") + boolText(isRadioFallback_)
          << QStringLiteral("radioReconnectAttempt: ") + QString::number(radioReconnectAttempt_)
          << QStringLiteral("errorMessage: ") +
                 optionalText(errorMessage_, [](const QString& s) { return s; });
    return QStringLiteral("PlayerState(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

}  // namespace torvelina::playback
