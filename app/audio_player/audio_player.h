#pragma once
// The player object of the audio player layer. It asks the registered back-end for its own
// platform player when it first loads a source, forwards every request to it, and publishes
// what the back-end reports: transport state, positions, duration, index, volume, speed, loop
// and shuffle modes, and failures. A load overtaken by a newer one ends with SupersededLoadError.

#include "app/audio_player/completer.h"
#include "app/audio_player/engine_transport_state.h"
#include "app/audio_player/platform_player.h"

#include <QObject>

#include <exception>
#include <optional>

namespace torvelina::audio {

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayer(QString id = {}, QObject* parent = nullptr);
    ~AudioPlayer() override;

    const QString& id() const { return id_; }

    QCoro::Task<std::optional<Micros>> setAudioSource(AudioSource source, std::optional<Micros> initialPosition = {},
                                                      std::optional<int> initialIndex = {});
    QCoro::Task<> play();
    QCoro::Task<> pause();
    // Pauses and publishes the idle stage; the source stays with the back-end.
    QCoro::Task<> stop();
    QCoro::Task<> seek(Micros position, std::optional<int> index = {});
    QCoro::Task<> setVolume(double volume);
    QCoro::Task<> setSpeed(double speed);
    QCoro::Task<> setPitch(double pitch);
    QCoro::Task<> setLoopMode(LoopMode mode);
    QCoro::Task<> setShuffleModeEnabled(bool enabled);
    QCoro::Task<> insertEntries(int index, std::vector<QueueAudioSource> children);
    QCoro::Task<> moveEntry(int currentIndex, int newIndex);
    // Disposes the back-end player; the object may be reused by a later load.
    QCoro::Task<> dispose();

    EngineTransportState playerState() const { return {playing_, event_.stage}; }
    bool playing() const { return playing_; }
    Micros position() const { return event_.position; }
    Micros bufferedPosition() const { return event_.bufferedPosition; }
    std::optional<Micros> duration() const { return event_.duration; }
    std::optional<int> currentIndex() const { return hasSource_ ? std::optional(event_.currentIndex) : std::nullopt; }
    double volume() const { return volume_; }
    double speed() const { return speed_; }
    LoopMode loopMode() const { return loopMode_; }
    bool shuffleModeEnabled() const { return shuffle_; }
    PlatformPlayer* platformPlayer() const { return platform_; }

signals:
    void playerStateChanged(torvelina::audio::EngineTransportState state);
    void positionChanged(torvelina::audio::Micros position);
    void bufferedPositionChanged(torvelina::audio::Micros position);
    void durationChanged(std::optional<torvelina::audio::Micros> duration);
    void currentIndexChanged(std::optional<int> index);
    void volumeChanged(double volume);
    void speedChanged(double speed);
    void loopModeChanged(torvelina::audio::LoopMode mode);
    void shuffleModeChanged(bool enabled);
    // A playback error: a failed load, or a failure of the item after it played.
    void playbackError(std::exception_ptr error);

private:
    QCoro::Task<PlatformPlayer*> platform();
    void onEvent(const PlaybackEvent& event);
    void onData(const PlayerDataEvent& event);
    void publishState();

    QString id_;
    PlatformPlayer* platform_ = nullptr;
    std::optional<Completer<PlatformPlayer*>> creating_;  // set while the back-end creates it
    PlaybackEvent event_;
    bool playing_ = false;
    bool hasSource_ = false;
    bool stopped_ = false;
    double volume_ = 1.0, speed_ = 1.0, pitch_ = 1.0;
    LoopMode loopMode_ = LoopMode::off;
    bool shuffle_ = false;
    quint64 loadGeneration_ = 0;
    EngineTransportState lastState_;
};

}  // namespace torvelina::audio
