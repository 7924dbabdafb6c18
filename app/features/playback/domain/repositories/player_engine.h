#pragma once
// What the player notifier drives: the audio engine as one front over both output paths. The
// notifier sees only this narrow face, so it can run over the real engine or a test double.

#include "app/core/services/equalizer_service.h"
#include "app/features/playback/domain/entities/engine_failure.h"
#include "app/features/playback/domain/entities/player_loop_mode.h"
#include "app/features/playback/domain/entities/playlist_audio_item.h"
#include "app/features/playback/domain/entities/radio_load_result.h"
#include "platform/state/stream.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace torvelina::playback {

struct PositionData {
    std::chrono::microseconds position{0};
    std::chrono::microseconds bufferedPosition{0};
    std::chrono::microseconds duration{0};
    bool operator==(const PositionData&) const = default;
};

enum class EngineTransportStage { idle, loading, buffering, ready, completed };

struct EngineTransportState {
    bool playing = false;
    EngineTransportStage stage = EngineTransportStage::idle;
    bool operator==(const EngineTransportState&) const = default;
};

// It also takes the hearing-profile bands the equalizer service hands over.
class PlayerEngine : public DirizEraEqTarget {
public:
    virtual ~PlayerEngine() = default;

    // Streams the notifier folds into its state; errors never carry a superseded load.
    virtual Stream<PositionData> positionDataStream() const = 0;
    virtual Stream<EngineTransportState> playerStateStream() const = 0;
    virtual Stream<QString> playbackErrorStream() const = 0;
    // The paths of queue items that failed to open while the engine went on to the next item by
    // itself: only to be told, the engine already moved on.
    virtual Stream<QString> skippedItemStream() const { return {}; }
    virtual Stream<std::optional<int>> currentIndexStream() const = 0;
    virtual Stream<double> volumeStream() const = 0;
    virtual Stream<double> speedStream() const = 0;

    // The failures carry an EngineFailure kind (engine_failure.h); a superseded one is no failure
    // to show.
    virtual QCoro::Task<Result<void>> loadPlaylistWithMetadata(QList<PlaylistAudioItem> items,
                                                               int initialIndex,
                                                               std::chrono::microseconds initialPosition) = 0;
    // Starts from the candidate address at `preferredCandidateIndex`; fails as stationUnplayable
    // when no address opens.
    virtual QCoro::Task<Result<RadioLoadResult>> loadRadioWithMetadata(PlaylistAudioItem item,
                                                                       int preferredCandidateIndex) = 0;
    virtual QCoro::Task<Result<void>> addPlaylistItem(PlaylistAudioItem item) = 0;
    virtual QCoro::Task<Result<void>> insertPlaylistItem(int index, PlaylistAudioItem item) = 0;
    // Fails as nativeState when the loaded queue does not match the order's length.
    virtual QCoro::Task<Result<void>> reorderPlaylist(QList<int> originalIndicesInNewOrder) = 0;

    virtual QCoro::Task<Result<void>> play() = 0;
    virtual QCoro::Task<Result<void>> pause() = 0;
    virtual QCoro::Task<Result<void>> stop() = 0;
    virtual QCoro::Task<Result<void>> seek(std::chrono::microseconds position) = 0;
    virtual QCoro::Task<Result<void>> seekToNext() = 0;
    virtual QCoro::Task<Result<void>> seekToPrevious() = 0;
    virtual QCoro::Task<Result<void>> seekToIndex(int index) = 0;

    virtual QCoro::Task<Result<void>> setVolume(double volume) = 0;
    virtual QCoro::Task<Result<void>> setSpeed(double speed) = 0;
    virtual QCoro::Task<Result<void>> setStereoBalanceDb(double balanceDb) = 0;
    virtual QCoro::Task<> setPhaseInvert(bool left, bool right) = 0;
    virtual QCoro::Task<Result<void>> setLoopMode(PlayerLoopMode mode) = 0;
    // Switches the media player's own shuffling off: the notifier orders the queue itself.
    virtual QCoro::Task<Result<void>> setShuffleMode() = 0;

    virtual double volume() const = 0;
    virtual bool isPlaying() const = 0;
    virtual PlayerLoopMode loopMode() const = 0;
    virtual std::optional<int> currentIndex() const = 0;
    virtual std::optional<int> nextIndex() const = 0;
    virtual bool hasNext() const = 0;
    virtual bool hasPrevious() const = 0;
    // While on, a track that plays to its end stays there, paused, instead of the engine moving on
    // by itself; the player then makes the next one current without a sound of it.
    virtual QCoro::Task<Result<void>> setStopAtTrackEnd(bool stop) = 0;
    // A queue is loaded in the media player and the native path is not active.
    virtual bool isPlaylistLoaded() const = 0;
    virtual std::optional<std::chrono::microseconds> duration() const = 0;
    // Audio the native engine holds ahead of what a station plays; none before it reports it.
    virtual std::optional<std::chrono::milliseconds> liveReserve() const = 0;
    // The output device of the native engine's last state, when it named one.
    virtual std::optional<QString> nativeDeviceName() const = 0;
};

}  // namespace torvelina::playback
