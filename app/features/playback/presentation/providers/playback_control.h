#pragma once
// Playback control of the queue the player holds: play, pause, skip and seek, and the pause a
// ringing alarm asks for. The player notifier delegates these to it and keeps the queue; every
// operation gives up its remaining steps once a later transport operation has begun. Operations
// publish their error text in the player's state, except the restart seek of "previous" and
// seekTo, which return their failure to the caller. UI thread only.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/playback/domain/entities/shuffle_mode.h"
#include "app/features/playback/domain/entities/transport_operation_generation.h"
#include "app/features/playback/domain/repositories/player_engine.h"
#include "app/features/playback/domain/usecases/player_use_cases.h"
#include "app/features/playback/domain/utils/alarm_interruption.h"
#include "app/features/playback/presentation/providers/media_session_announcer.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>

namespace torvelina::playback {

// A pause the alarm asks for is undone when the alarm ends; the user's own pause is not.
enum class PauseCause { user, alarm };

// What playback control sees of the player that owns it.
class PlaybackControlHost {
public:
    virtual ~PlaybackControlHost() = default;
    virtual const PlayerState& playerState() const = 0;
    virtual void publishChanges(const PlayerState::Changes& changes) = 0;
    virtual bool playerDisposed() const = 0;
    // Holds the player, and with it this control, while an operation is suspended.
    virtual std::shared_ptr<void> holdPlayer() = 0;
    // Completes once the saved playback state has been restored.
    virtual QCoro::Task<> playerRestored() = 0;
    virtual QCoro::Task<> cancelCrossfade() = 0;
    // A transport operation took over: a queue replacement under way no longer holds index events.
    virtual void abandonPlaylistReplacement() = 0;
    // The announcement of the track that was playing is no longer wanted.
    virtual void abandonTrackPublication() = 0;
    virtual void resetRadioReconnectTracking() = 0;
};

struct PlaybackControlParts {
    PlaybackControlHost& host;
    PlayerEngine& engine;
    TransportOperationGeneration& generation;
    MediaSessionAnnouncer& media;
    const PauseTrack& pauseTrack;
    const ResumeTrack& resumeTrack;
    const SeekToPosition& seekToPosition;
    std::function<ShuffleMode()> shuffleMode;
};

class PlaybackControl {
public:
    using Duration = std::chrono::microseconds;

    explicit PlaybackControl(PlaybackControlParts parts);

    QCoro::Task<> resume();
    QCoro::Task<> pause(PauseCause cause);
    QCoro::Task<> togglePlayPause();
    QCoro::Task<> next();
    // Makes the next track current without playing any of it.
    QCoro::Task<> nextPaused();
    // A failed restart of the track (or seek) is the caller's to log; a failed step is shown.
    QCoro::Task<Result<void>> previous();
    QCoro::Task<Result<void>> seekTo(Duration position);
    // The alarm began (`ringing`) or ended.
    QCoro::Task<> handleAlarm(bool ringing);

    // Whether the user's own skip caused the engine's latest track change; reading clears it.
    bool takeManualSkip() { return std::exchange(manualSkip_, false); }

private:
    bool current(std::int64_t generation) const { return parts_.generation.current() == generation; }
    // The first step of next and previous: the skip's generation, then whether it may go on.
    std::int64_t beginSkip();
    // Shows a failed step as "<what>: <details>"; true when it failed.
    bool showFailure(const Result<void>& step, const QString& what);
    QCoro::Task<bool> skipReady(std::int64_t g);
    QCoro::Task<Result<void>> stepToNext(std::int64_t g, bool play);
    QCoro::Task<Result<void>> stepToPrevious(std::int64_t g);
    std::optional<int> tossPick();

    PlaybackControlParts parts_;
    PlaybackControlHost& host_;
    PlayerEngine& engine_;
    AlarmInterruption alarm_;
    bool manualSkip_ = false;
    std::mt19937 tossRandom_{std::random_device{}()};
};

}  // namespace torvelina::playback
