#pragma once
// The one front through which the application makes sound. It drives two paths: the media
// player (the audio player layer over libmpv), which always holds the whole queue, and the
// host's native engine over the engine bridge, which plays the current item with the native DSP
// chain, bit-perfect output and the spectrum. One path sounds at a time (apart from the moment
// of hand-over); the published streams switch with the path. UI thread only.

#include "app/audio_player/audio_player.h"
#include "app/features/playback/data/datasources/audio_engine_bridge.h"
#include "app/features/playback/data/datasources/native_path_controller.h"
#include "app/features/playback/data/datasources/radio_loader.h"
#include "app/features/playback/domain/entities/playlist_audio_item.h"
#include "app/features/playback/domain/repositories/player_engine.h"

#include "platform/state/clock.h"
#include "platform/state/generation_counter.h"
#include "platform/state/serial_chain.h"
#include "platform/state/stream.h"

#include <map>
#include <memory>
#include <optional>

namespace torvelina::playback {

class AudioEngine final : public PlayerEngine {
public:
    // `player` defaults to a player of the registered back-end; `clock` times the state polls;
    // `airtime` is the network's airtime gate that station openings hold (an own one when none).
    AudioEngine(std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
                std::unique_ptr<audio::AudioPlayer> player = nullptr, Clock& clock = Clock::system(),
                std::shared_ptr<playback::RadioAirtimePriority> airtime = nullptr);
    ~AudioEngine() override;

    // Streams (PlayerEngine).
    Stream<PositionData> positionDataStream() const override;
    Stream<EngineTransportState> playerStateStream() const override;
    Stream<QString> playbackErrorStream() const override { return playbackErrors_.stream(); }
    Stream<QString> skippedItemStream() const override { return skippedItems_.stream(); }
    Stream<std::optional<int>> currentIndexStream() const override { return player_->currentIndexStream(); }
    Stream<double> volumeStream() const override;
    Stream<double> speedStream() const override { return player_->speedStream(); }
    Stream<NativeState> dynamicAudioStateStream() const { return native_->stateStream(); }
    Stream<bool> dynamicEqActiveStream() const;
    Stream<bool> dspPlanActiveStream() const { return dspPlanActive_.stream().distinct(); }
    Stream<bool> ostirActiveStream() const { return ostirActive_.stream().distinct(); }

    // Queue loading and navigation (PlayerEngine).
    QCoro::Task<Result<void>> loadPlaylistWithMetadata(QList<PlaylistAudioItem> items, int initialIndex,
                                                       std::chrono::microseconds initialPosition) override;
    // A station always plays on the native path (audio_engine_radio.cpp).
    QCoro::Task<Result<RadioLoadResult>> loadRadioWithMetadata(PlaylistAudioItem item,
                                                               int preferredCandidateIndex) override;
    QCoro::Task<Result<void>> addPlaylistItem(PlaylistAudioItem item) override;
    QCoro::Task<Result<void>> insertPlaylistItem(int index, PlaylistAudioItem item) override;
    QCoro::Task<Result<void>> reorderPlaylist(QList<int> originalIndicesInNewOrder) override;
    QCoro::Task<Result<void>> seekToNext() override;
    QCoro::Task<Result<void>> seekToPrevious() override;
    QCoro::Task<Result<void>> seekToIndex(int index) override;
    QCoro::Task<Result<void>> setLoopMode(PlayerLoopMode mode) override;
    QCoro::Task<Result<void>> setStopAtTrackEnd(bool stop) override;
    QCoro::Task<Result<void>> setShuffleMode() override;

    // Transport on the path in use.
    QCoro::Task<Result<void>> play() override;
    QCoro::Task<Result<void>> pause() override;
    QCoro::Task<Result<void>> stop() override;
    QCoro::Task<Result<void>> seek(std::chrono::microseconds position) override;
    QCoro::Task<Result<void>> setVolume(double volume) override;
    QCoro::Task<Result<void>> setSpeed(double speed) override;
    QCoro::Task<Result<void>> setStereoBalanceDb(double balanceDb) override;
    QCoro::Task<> setPhaseInvert(bool left, bool right) override;

    // The hearing contour's bands (Hz -> dB; empty while it is off). The live equalizer follows
    // them and adds them to what both output paths play.
    QCoro::Task<Result<void>> setDirizEraEqBands(std::map<int, double> bandsDb) override;
    QCoro::Task<Result<void>> clearDirizEraEq() override;
    const std::map<int, double>& dirizEraEqBands() const { return *dirizEraBands_.value(); }
    // Replays the latest bands; repeats are dropped.
    Stream<std::map<int, double>> dirizEraEqBandsStream() const { return dirizEraBands_.stream().distinct(); }

    // Native path control (called by the equalizer controller and the output settings).
    QCoro::Task<Result<void>> configureDynamicEq(native_audio::NativeDspInputs inputs);
    QCoro::Task<Result<void>> enableSpectrumAnalyzer(native_audio::NativeDspInputs inputs);
    QCoro::Task<Result<void>> enableDynamicEq(native_audio::NativeDspInputs inputs);
    QCoro::Task<Result<void>> disableDynamicEq();
    bool canActivateNativeDspForCurrentSource() const;
    QCoro::Task<Result<NativeState>> setBitPerfect(bool enabled);
    QCoro::Task<Result<NativeState>> setOutputDevice(QString deviceId);

    // Getters.
    std::chrono::microseconds position() const;
    bool isPlaying() const override;
    std::optional<std::chrono::microseconds> duration() const override;
    double volume() const override;
    bool isDynamicEqActive() const { return native_->active(); }
    bool isLiveActive() const { return isDynamicEqActive() && liveUrl_.has_value(); }
    // Audio the native engine holds ahead of what a station plays, from its own buffer figures;
    // none before a live state arrives.
    std::optional<std::chrono::milliseconds> liveReserve() const override;
    // The output device the native engine's last state named.
    std::optional<QString> nativeDeviceName() const override;
    NativeState dynamicAudioStateOrNull() const { return native_->state(); }
    bool isOstirActive() const { return false; }
    PlayerLoopMode loopMode() const override;
    std::optional<int> currentIndex() const override { return player_->currentIndex(); }
    std::optional<int> nextIndex() const override { return player_->nextIndex(); }
    bool hasNext() const override { return player_->hasNext(); }
    bool hasPrevious() const override { return player_->hasPrevious(); }
    bool isPlaylistLoaded() const override { return loadedItems_.has_value() && !isDynamicEqActive(); }

    QCoro::Task<Result<void>> dispose();

    audio::AudioPlayer& mediaPlayer() { return *player_; }

    // One poll tick of the native path (its loop runs it every 33 ms); public for tests that
    // drive time.
    QCoro::Task<> pollNativeState() { return native_->pollOnce(); }
    // Whether a window shows the program: while none does, the poll reads only what playback acts
    // on and nothing is repainted from it; showing catches up at once.
    void setInterfaceShown(bool shown) { native_->setInterfaceShown(shown); }
    bool interfaceShown() const { return native_->interfaceShown(); }
    // Whether the window shows the engine's live telemetry, and how wide its seek bar is: while it
    // shows only the position, the native path reads and the media player's reports go on only as
    // what shows the position turns.
    void setTelemetryShown(bool shown, int seekBarPixels = 0) {
        native_->setTelemetryShown(shown, seekBarPixels);
    }
    bool telemetryShown() const { return native_->telemetryShown(); }

private:
    class NativeFront;  // the native path's view of this front
    static Stream<PositionData> pacedToWhatShows(
        Stream<PositionData> reports, std::shared_ptr<const NativePathController::WhatShows> shown);
    class RadioPath;  // the station loader's view of the native path
    void initRadioLoading();

    bool isCurrentSourceLoad(SourceGeneration generation) const;
    Result<void> ensureCurrentSourceLoad(SourceGeneration generation) const;
    std::int64_t beginSourceLoad();
    std::optional<NativeSource> currentNativeSource() const;
    audio::QueueAudioSource buildAudioSource(const PlaylistAudioItem& item) const;
    bool isSameQueue(const QList<PlaylistAudioItem>& items) const;
    // A step to the next or previous item on the media player; the native path is left for it
    // and entered again for the new item with what it had.
    enum class QueueStep { next, previous };
    QCoro::Task<Result<void>> stepInQueue(QueueStep step);
    QCoro::Task<Result<void>> halt(NativeTransportRequest request);

    std::unique_ptr<audio::AudioPlayer> player_;
    Clock& clock_;
    std::unique_ptr<NativeFront> nativeFront_;
    std::unique_ptr<NativePathController> native_;
    std::shared_ptr<playback::RadioAirtimePriority> airtime_;
    std::shared_ptr<RadioPath> radioPath_;
    std::unique_ptr<RadioLoader> radioLoader_;

    std::optional<QList<PlaylistAudioItem>> loadedItems_;
    GenerationCounter sourceGeneration_;
    int queueLoadsUnderWay_ = 0;
    std::optional<QString> liveUrl_;
    TransportSettings transport_;
    BehaviorSubject<bool> dspPlanActive_{false};
    BehaviorSubject<bool> ostirActive_{false};
    StreamController<QString> playbackErrors_;
    StreamController<QString> skippedItems_;
    Subscription errorSubscription_;
    BehaviorSubject<std::map<int, double>> dirizEraBands_{std::map<int, double>()};
};

// Maps a native state onto the transport state the screens read.
EngineTransportState transportPlayerState(const native_audio::DynamicAudioState& state);
// Position, buffered position (position plus the ring's fill, capped at the duration), duration.
PositionData positionData(const native_audio::DynamicAudioState& state);

}  // namespace torvelina::playback
