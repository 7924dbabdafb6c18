#pragma once
// The player object of the audio player layer. It asks the registered back-end for its own
// platform player when it first loads a source, forwards every request to it, and publishes
// what the back-end reports: transport state, positions, duration, index, volume, speed, loop
// and shuffle modes, and failures. Every request ends with the back-end's Result; a load overtaken
// by a newer one fails as AudioPlayerErrorKind::supersededLoad.

#include "app/audio_player/completer.h"
#include "app/audio_player/engine_transport_state.h"
#include "app/audio_player/platform_player.h"

#include "platform/base/result.h"
#include "platform/state/stream.h"

#include <QString>

#include <optional>

namespace torvelina::audio {

class AudioPlayer {
public:
    // Uses `platform`, or the registered back-end when none is given.
    explicit AudioPlayer(QString id = {}, AudioPlayerPlatform* platform = nullptr);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const QString& id() const { return id_; }

    QCoro::Task<Result<std::optional<Micros>>> setAudioSource(AudioSource source,
                                                              std::optional<Micros> initialPosition = {},
                                                              std::optional<int> initialIndex = {});
    QCoro::Task<Result<void>> play();
    QCoro::Task<Result<void>> pause();
    // Pauses and publishes the idle stage; the source stays with the back-end.
    QCoro::Task<Result<void>> stop();
    QCoro::Task<Result<void>> seek(Micros position, std::optional<int> index = {});
    QCoro::Task<Result<void>> setVolume(double volume);
    QCoro::Task<Result<void>> setSpeed(double speed);
    QCoro::Task<Result<void>> setPitch(double pitch);
    QCoro::Task<Result<void>> setLoopMode(LoopMode mode);
    QCoro::Task<Result<void>> setShuffleModeEnabled(bool enabled);
    // Kept for a back-end player created later, as the loop mode is.
    QCoro::Task<Result<void>> setHoldAtItemEnd(bool hold);
    // Kept for a back-end player created later, as the volume is.
    QCoro::Task<Result<void>> setPhaseInvert(bool left, bool right);
    QCoro::Task<Result<void>> insertEntries(int index, std::vector<QueueAudioSource> children);
    QCoro::Task<Result<void>> moveEntry(int currentIndex, int newIndex);
    // Disposes the back-end player; the object may be reused by a later load.
    QCoro::Task<Result<void>> dispose();

    // Play order over the loaded queue (no shuffle of its own; loop all wraps around).
    int queueLength() const { return queueLength_; }
    std::optional<int> nextIndex() const;
    std::optional<int> previousIndex() const;
    bool hasNext() const { return nextIndex().has_value(); }
    bool hasPrevious() const { return previousIndex().has_value(); }

    EngineTransportState playerState() const { return {playing_, event_.stage}; }
    bool playing() const { return playing_; }
    Micros position() const { return event_.position; }
    Micros bufferedPosition() const { return event_.bufferedPosition; }
    std::optional<Micros> duration() const { return event_.duration; }
    std::optional<int> currentIndex() const {
        return hasSource_ ? std::optional(event_.currentIndex) : std::nullopt;
    }
    double volume() const { return volume_; }
    double speed() const { return speed_; }
    LoopMode loopMode() const { return loopMode_; }
    bool shuffleModeEnabled() const { return shuffle_; }
    PlatformPlayer* platformPlayer() const { return platform_; }

    // Behaviour streams: a new listener hears the current value first.
    Stream<EngineTransportState> playerStateStream() const { return playerState_.stream(); }
    Stream<Micros> positionStream() const { return position_.stream(); }
    Stream<Micros> bufferedPositionStream() const { return bufferedPosition_.stream(); }
    Stream<std::optional<Micros>> durationStream() const { return duration_.stream(); }
    Stream<std::optional<int>> currentIndexStream() const { return currentIndex_.stream(); }
    Stream<double> volumeStream() const { return volumeSubject_.stream(); }
    Stream<double> speedStream() const { return speedSubject_.stream(); }
    // Playback errors: a failed load, or a failure of the item after it played.
    Stream<Error> errorStream() const { return errors_.stream(); }

private:
    QCoro::Task<Result<PlatformPlayer*>> platform();
    void onEvent(const PlaybackEvent& event);
    void onData(const PlayerDataEvent& event);
    void publishState();

    QString id_;
    AudioPlayerPlatform* backend_ = nullptr;
    PlatformPlayer* platform_ = nullptr;
    int queueLength_ = 0;
    std::optional<Completer<Result<PlatformPlayer*>>> creating_;  // set while the back-end creates it
    PlaybackEvent event_;
    bool playing_ = false;
    bool hasSource_ = false;
    bool stopped_ = false;
    bool holdAtItemEnd_ = false;
    double volume_ = 1.0, speed_ = 1.0, pitch_ = 1.0;
    LoopMode loopMode_ = LoopMode::off;
    bool shuffle_ = false;
    bool invertLeft_ = false, invertRight_ = false;
    quint64 loadGeneration_ = 0;
    BehaviorSubject<EngineTransportState> playerState_{EngineTransportState{}};
    BehaviorSubject<Micros> position_{Micros{0}};
    BehaviorSubject<Micros> bufferedPosition_{Micros{0}};
    BehaviorSubject<std::optional<Micros>> duration_{std::nullopt};
    BehaviorSubject<std::optional<int>> currentIndex_{std::nullopt};
    BehaviorSubject<double> volumeSubject_{1.0};
    BehaviorSubject<double> speedSubject_{1.0};
    StreamController<Error> errors_;
};

}  // namespace torvelina::audio
