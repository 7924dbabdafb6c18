#pragma once
// The one front through which the application makes sound. It drives two paths: the media
// player (the audio player layer over libmpv), which always holds the whole queue, and the
// host's native engine over the engine bridge, which plays the current item with the native DSP
// chain, bit-perfect output and the spectrum. One path sounds at a time (apart from the moment
// of hand-over); the published streams switch with the path. UI thread only.

#include "app/audio_player/audio_player.h"
#include "app/features/player/data/datasources/radio_loader.h"
#include "app/features/player/domain/entities/playlist_audio_item.h"
#include "app/features/player/domain/repositories/player_engine.h"
#include "app/features/windows/audio/windows_audio_engine_bridge.h"

#include "platform/state/clock.h"
#include "platform/state/generation_counter.h"
#include "platform/state/serial_chain.h"
#include "platform/state/stream.h"

#include <map>
#include <memory>
#include <optional>

namespace torvelina::player {

using NativeState = std::shared_ptr<const native_audio::WindowsDynamicAudioState>;

class AudioEngine final : public PlayerEngine {
public:
    // `player` defaults to a player of the registered back-end; `clock` times the state polls.
    AudioEngine(std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge,
                std::unique_ptr<audio::AudioPlayer> player = nullptr, Clock& clock = Clock::system());
    ~AudioEngine() override;

    // Streams (PlayerEngine).
    Stream<PositionData> positionDataStream() const override;
    Stream<EngineTransportState> playerStateStream() const override;
    Stream<QString> playbackErrorStream() const override { return playbackErrors_.stream(); }
    Stream<std::optional<int>> currentIndexStream() const override { return player_->currentIndexStream(); }
    Stream<double> volumeStream() const override;
    Stream<double> speedStream() const override { return player_->speedStream(); }
    Stream<NativeState> windowsDynamicAudioStateStream() const { return nativeState_.stream(); }
    Stream<bool> windowsDynamicEqActiveStream() const;
    Stream<bool> dspPlanActiveStream() const { return dspPlanActive_.stream().distinct(); }
    Stream<bool> ostirActiveStream() const { return ostirActive_.stream().distinct(); }

    // Queue loading and navigation (PlayerEngine).
    QCoro::Task<> loadPlaylistWithMetadata(QList<PlaylistAudioItem> items, int initialIndex,
                                           std::chrono::microseconds initialPosition) override;
    // A station always plays on the native path (audio_engine_radio.cpp).
    QCoro::Task<RadioLoadResult> loadRadioWithMetadata(PlaylistAudioItem item,
                                                       int preferredCandidateIndex) override;
    QCoro::Task<> addPlaylistItem(PlaylistAudioItem item) override;
    QCoro::Task<> insertPlaylistItem(int index, PlaylistAudioItem item) override;
    QCoro::Task<> reorderPlaylist(QList<int> originalIndicesInNewOrder) override;
    QCoro::Task<> seekToNext() override;
    QCoro::Task<> seekToPrevious() override;
    QCoro::Task<> seekToIndex(int index) override;
    QCoro::Task<> setLoopMode(PlayerLoopMode mode) override;
    QCoro::Task<> setShuffleMode() override;

    // Transport on the path in use.
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> seek(std::chrono::microseconds position) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<> setSpeed(double speed) override;
    QCoro::Task<> setStereoBalanceDb(double balanceDb) override;
    QCoro::Task<> setPhaseInvert(bool left, bool right) override;

    // The hearing-profile bands are kept and reach neither output path: the live equalizer is
    // the one that sounds.
    QCoro::Task<> setDirizEraEqBands(std::map<int, double> bandsDb) override;
    QCoro::Task<> clearDirizEraEq() override;
    const std::map<int, double>& dirizEraEqBands() const { return dirizEraBands_; }

    // Native path control (called by the equalizer controller and the output settings).
    QCoro::Task<> configureWindowsDynamicEq(native_audio::NativeDspInputs inputs);
    QCoro::Task<> enableWindowsSpectrumAnalyzer(native_audio::NativeDspInputs inputs);
    QCoro::Task<> enableWindowsDynamicEq(native_audio::NativeDspInputs inputs);
    QCoro::Task<> disableWindowsDynamicEq();
    bool canActivateWindowsNativeDspForCurrentSource() const;
    QCoro::Task<NativeState> setWindowsBitPerfect(bool enabled);
    QCoro::Task<NativeState> setWindowsOutputDevice(QString deviceId);

    // Getters.
    std::chrono::microseconds position() const;
    bool isPlaying() const override;
    std::optional<std::chrono::microseconds> duration() const override;
    double volume() const override;
    bool isWindowsDynamicEqActive() const { return *nativeActive_.value(); }
    bool isWindowsLiveActive() const { return isWindowsDynamicEqActive() && windowsLiveUrl_.has_value(); }
    // Audio the native engine holds ahead of what a station plays, from its own buffer figures;
    // none before a live state arrives.
    std::optional<std::chrono::milliseconds> liveReserve() const override;
    // The output device the native engine's last state named.
    std::optional<QString> nativeDeviceName() const override;
    NativeState windowsDynamicAudioStateOrNull() const { return *nativeState_.value(); }
    bool isOstirActive() const { return false; }
    PlayerLoopMode loopMode() const override;
    std::optional<int> currentIndex() const override { return player_->currentIndex(); }
    std::optional<int> nextIndex() const override { return player_->nextIndex(); }
    bool hasNext() const override { return player_->hasNext(); }
    bool hasPrevious() const override { return player_->hasPrevious(); }
    bool isPlaylistLoaded() const override { return loadedItems_.has_value() && !isWindowsDynamicEqActive(); }

    QCoro::Task<> dispose();

    audio::AudioPlayer& mediaPlayer() { return *player_; }

private:
    using Generation = std::optional<std::int64_t>;
    struct NativeWishes;
    class RadioPath;  // the station loader's view of the native path
    void initRadioLoading();

    // Path choice.
    std::optional<QString> currentSupportedWindowsLocalPath() const;
    std::optional<QString> currentWindowsLiveUrl() const;
    bool nativeTransportCompatible() const;
    bool anyNativeProcessingWanted(bool countBitPerfect) const;
    QCoro::Task<> restoreWindowsNativeRequest(Generation generation);
    void ensureCurrentSourceLoad(Generation generation) const;
    std::int64_t beginSourceLoad();
    audio::QueueAudioSource buildAudioSource(const PlaylistAudioItem& item) const;
    int engineIndexFor(int queueIndex) const;
    bool isSameQueue(const QList<PlaylistAudioItem>& items) const;

    // Native path transitions (run through the chain).
    native_audio::NativeDspInputs dspInputs(bool dynamicEnabled) const;
    QCoro::Task<> enableWindowsNativePath(native_audio::NativeDspInputs inputs, bool dynamicEnabled,
                                          Generation generation);
    QCoro::Task<> enableWindowsNativePathUnlocked(native_audio::NativeDspInputs inputs, bool dynamicEnabled,
                                                  Generation generation);
    QCoro::Task<> deactivateWindowsDynamicEq(bool forget, bool resume);
    QCoro::Task<> deactivateWindowsDynamicEqUnlocked(bool forget, bool resume);
    QCoro::Task<> restoreWindowsNativeAfterStep(eq::WindowsEqPlan plan,
                                                native_audio::DynamicEqBandSettings settings);
    QCoro::Task<> nativeTransport(int request);
    void rememberInputs(const native_audio::NativeDspInputs& inputs);

    // Polling.
    void startWindowsNativePolling();
    void stopWindowsNativePolling();
    static QCoro::Task<> pollLoop(AudioEngine* engine, std::shared_ptr<bool> alive, std::int64_t token,
                                  std::shared_ptr<DelayCancellation> wait);

public:
    // One poll tick (the poll timer runs it every 33 ms); public for tests that drive time.
    QCoro::Task<> pollWindowsNativeState();

private:
    QCoro::Task<NativeState> readWindowsNativeState();
    QCoro::Task<NativeState> completionPause();
    void publishWindowsNativeState(NativeState state);

    std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge_;
    std::unique_ptr<audio::AudioPlayer> player_;
    Clock& clock_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<RadioPath> radioPath_;
    std::unique_ptr<RadioLoader> radioLoader_;

    std::optional<QList<PlaylistAudioItem>> loadedItems_;
    GenerationCounter sourceGeneration_;
    std::optional<QString> windowsLiveUrl_;
    BehaviorSubject<bool> nativeActive_{false};
    BehaviorSubject<NativeState> nativeState_{NativeState{}};
    BehaviorSubject<bool> dspPlanActive_{false};
    BehaviorSubject<bool> ostirActive_{false};
    StreamController<QString> playbackErrors_;
    Subscription errorSubscription_;

    std::optional<eq::WindowsEqPlan> windowsPlan_;
    std::optional<native_audio::DynamicEqBandSettings> windowsDynamicSettings_;
    native_audio::WidebandCompressorSettings windowsCompressor_;
    native_audio::WindowsBassSettings windowsBass_;
    native_audio::WindowsCrystalSettings windowsCrystal_;
    native_audio::WindowsReverbSettings windowsReverb_;
    std::map<int, double> dirizEraBands_;
    bool windowsSpectrumWanted_ = false, windowsDynamicEqWanted_ = false, windowsBitPerfectWanted_ = false;
    double volume_ = 1.0, speed_ = 1.0, stereoBalanceDb_ = 0.0;
    SerialChain windowsTransition_;

    std::int64_t pollToken_ = 0;
    // The poll loop's wait: cancelled when polling stops or the engine goes.
    std::shared_ptr<DelayCancellation> pollWait_;
    bool polling_ = false;
    bool pollInFlight_ = false;
    int pollFailures_ = 0;
    std::optional<std::chrono::steady_clock::time_point> pollBackoffUntil_, lastPollAt_;
    std::optional<toolkit::EncodableValue> lastStateMap_;
    NativeState lastState_;
};

// The plan a station plays with before the equalizer has supplied one: flat, at 48 kHz.
eq::WindowsEqPlan windowsRadioFallbackPlan();
// The dynamic-EQ settings a station gets before the equalizer has supplied any.
native_audio::DynamicEqBandSettings stationDynamicEqSettings();

// Maps a native state onto the transport state the screens read.
EngineTransportState windowsTransportPlayerState(const native_audio::WindowsDynamicAudioState& state);
// Position, buffered position (position plus the ring's fill, capped at the duration), duration.
PositionData windowsPositionData(const native_audio::WindowsDynamicAudioState& state);
// Why a file on the native path stopped on its own between two polled states (its network read
// broke off, its output failed), when it did: it played, and now it neither plays nor has ended,
// and the engine names a reason.
std::optional<QString> nativeStopReason(const native_audio::WindowsDynamicAudioState* previous,
                                        const native_audio::WindowsDynamicAudioState& current);

}  // namespace torvelina::player
