/*
 * Carries one snapshot of playback as a value: the fields are private, the getters are const and
 * there are no setters. A different state comes from `copyWith`, or from the explicit constructor,
 * and both take the same `Changes` set. Copying a state copies the pointer to the queue and not
 * the list, which keeps replacing the whole state cheap. Equality and hash are declared together
 * and must agree: equal states have to hash equally.
 */
#pragma once
// Everything the player publishes to the screens, replaced whole on every change.

#include "app/features/playback/domain/entities/player_loop_mode.h"
#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::playback {

class PlayerState {
public:
    using Duration = std::chrono::microseconds;

    // Every field of the state; `copyWith` takes the ones given. For the three optional fields an
    // explicitly given absent value (`std::optional` holding `std::nullopt`) clears the field.
    struct Changes {
        // The outer optional says whether the field is given, the inner one is the value. Plain
        // `std::nullopt` or `{}` assigned here empties the outer level and so keeps the old track;
        // clearing it takes an explicit `std::optional<Track>{}`.
        std::optional<std::optional<Track>> currentTrack{};
        std::optional<bool> isPlaying{};
        std::optional<Duration> position{};
        std::optional<std::optional<Duration>> duration{};
        std::optional<double> volume{};
        std::optional<double> stereoBalanceDb{};
        std::optional<double> playbackSpeed{};
        std::optional<bool> isLoopEnabled{};
        std::optional<PlayerLoopMode> loopMode{};
        std::optional<bool> isShuffleEnabled{};
        std::optional<QList<Track>> playlist{};
        std::optional<std::int64_t> currentIndex{};
        std::optional<Duration> bufferedPosition{};
        std::optional<bool> isLoading{};
        std::optional<bool> isReconnecting{};
        std::optional<bool> isRadioBuffering{};
        std::optional<bool> isRadioFallback{};
        std::optional<std::int64_t> radioReconnectAttempt{};
        std::optional<std::optional<QString>> errorMessage{};
    };

    PlayerState() = default;
    explicit PlayerState(const Changes& initial);

    // The getters that return references point into this state, so a reference taken from a
    // temporary, such as the result of `copyWith`, must not outlive that expression.
    const std::optional<Track>& currentTrack() const { return currentTrack_; }
    bool isPlaying() const { return isPlaying_; }
    Duration position() const { return position_; }
    const std::optional<Duration>& duration() const { return duration_; }
    double volume() const { return volume_; }
    double stereoBalanceDb() const { return stereoBalanceDb_; }
    double playbackSpeed() const { return playbackSpeed_; }
    bool isLoopEnabled() const { return isLoopEnabled_; }
    PlayerLoopMode loopMode() const { return loopMode_; }
    bool isShuffleEnabled() const { return isShuffleEnabled_; }
    // The queue; shared and read-only, so no reader can change a published state.
    const QList<Track>& playlist() const { return *playlist_; }
    // Starts at 0 even though the queue starts empty, so check `playlist()` before using it as an
    // index.
    std::int64_t currentIndex() const { return currentIndex_; }
    Duration bufferedPosition() const { return bufferedPosition_; }
    bool isLoading() const { return isLoading_; }
    bool isReconnecting() const { return isReconnecting_; }
    bool isRadioBuffering() const { return isRadioBuffering_; }
    bool isRadioFallback() const { return isRadioFallback_; }
    std::int64_t radioReconnectAttempt() const { return radioReconnectAttempt_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    PlayerState copyWith(const Changes& changes) const;
    // Position over duration in whole milliseconds; 0 without a duration of at least 1 ms.
    double progress() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const PlayerState& other) const;

private:
    std::optional<Track> currentTrack_;
    bool isPlaying_ = false;
    Duration position_{0};
    std::optional<Duration> duration_;
    double volume_ = 1.0;
    // Balance 0 dB and speed 1.0 are neutral: both pass `nativeTransportParametersCompatible`.
    double stereoBalanceDb_ = 0.0;
    double playbackSpeed_ = 1.0;
    bool isLoopEnabled_ = false;
    PlayerLoopMode loopMode_ = PlayerLoopMode::off;
    bool isShuffleEnabled_ = false;
    // Starts as an empty list and not as null because `playlist()` dereferences it without a
    // check. Moving from a state leaves this pointer null, so a moved-from state must be assigned
    // again before its queue is read.
    std::shared_ptr<const QList<Track>> playlist_ = std::make_shared<const QList<Track>>();
    std::int64_t currentIndex_ = 0;
    Duration bufferedPosition_{0};
    bool isLoading_ = false;
    bool isReconnecting_ = false;
    bool isRadioBuffering_ = false;
    bool isRadioFallback_ = false;
    std::int64_t radioReconnectAttempt_ = 0;
    std::optional<QString> errorMessage_;
};

std::size_t qHash(const PlayerState& state, std::size_t seed = 0);

}  // namespace torvelina::playback
