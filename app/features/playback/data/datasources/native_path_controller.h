#pragma once
// The native path of the audio engine front: the effect inputs and wishes it was last given,
// entering the native engine for the current item and leaving it for the media player, transport
// while it sounds, and the state poll that keeps its published state fresh. Transitions run one at
// a time through one chain. UI thread only.

#include "app/audio_player/audio_player.h"
#include "app/features/playback/data/datasources/audio_engine_bridge.h"
#include "app/features/playback/domain/utils/native_source_choice.h"

#include "platform/base/result.h"
#include "platform/state/clock.h"
#include "platform/state/serial_chain.h"
#include "platform/state/stream.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::playback {

using NativeState = std::shared_ptr<const native_audio::DynamicAudioState>;
using SourceGeneration = std::optional<std::int64_t>;

// A native state as the path holds and publishes it.
inline NativeState sharedNativeState(native_audio::DynamicAudioState state) {
    return std::make_shared<const native_audio::DynamicAudioState>(std::move(state));
}

// Volume, speed, balance and phase inversion as the user set them; the native engine runs only at
// speed 1 and a balance within its range.
struct TransportSettings {
    double volume = 1.0;
    double speed = 1.0;
    double stereoBalanceDb = 0.0;
    bool phaseInvertLeft = false;
    bool phaseInvertRight = false;
    bool allowNativePath() const;
};

// What the native path needs of the engine front.
class NativePathFront {
public:
    virtual ~NativePathFront() = default;
    virtual audio::AudioPlayer& mediaPlayer() = 0;
    // The current item's native file, else the station, when the native engine can play one.
    virtual std::optional<NativeSource> currentNativeSource() const = 0;
    // False once a newer source load began than the given one; true when none is given.
    virtual bool isCurrentSourceLoad(SourceGeneration generation) const = 0;
    // True while a queue load is putting the media player on its item: the media player's item
    // and position are not yet the ones to carry over, and the load enters for its item itself.
    virtual bool isLoadingQueue() const = 0;
    virtual TransportSettings transportSettings() const = 0;
    // An item on the native path stopped by itself: the screens learn of it as of any other
    // playback error.
    virtual void reportPlaybackError(const QString& text) = 0;
};

enum class NativeTransportRequest { play, pause, stop };
// What leaving does with the remembered plan and band settings.
enum class RememberedPlan { keep, forgetUnlessWanted };
// Whether the media player plays on where the native engine was playing.
enum class AfterLeaving { stayPaused, resumeIfPlaying };
// Whether a bit-perfect wish alone asks for the native path.
enum class BitPerfectWish { counts, ignored };

class NativePathController {
public:
    // What the window shows of playback. Shared: the media player's paced position reports read
    // it too, and their stream may outlive the path. Read and written on the UI thread only.
    struct WhatShows {
        bool interface = true;
        bool telemetry = true;
        int seekBarPixels = 0;
        // The live telemetry is on screen: the window shows, and with it its meters and spectrum.
        bool liveTelemetry() const { return interface && telemetry; }
    };

    // A skip within the queue leaves the path and comes back with what it had.
    struct Remembered {
        eq::EqPlan plan;
        native_audio::DynamicEqBandSettings settings;
    };

    NativePathController(std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
                         NativePathFront& front, Clock& clock);
    ~NativePathController();

    bool active() const { return *active_.value(); }
    // The last state the native engine answered with; none while the path is not active.
    NativeState state() const { return *state_.value(); }
    Stream<bool> activeStream() const { return active_.stream(); }
    Stream<NativeState> stateStream() const { return state_.stream(); }

    // Entering and leaving (through the transition chain). An entry no load asked for, made while a
    // queue load is under way, is left to the load: it succeeds at once, and the load enters with
    // what is wanted once its item is in place. Entering fails as superseded when a
    // newer source load began, rateUnknown before the stream's rate is known, nativeState when the
    // transport settings or the current item rule the path out, settingsOutOfRange when the
    // dynamic-EQ settings do not fit the stream's rate, else with the engine's refusal; a failed
    // entry leaves the media player where it was.
    QCoro::Task<Result<void>> enter(native_audio::NativeDspInputs inputs, bool dynamicEqEnabled,
                                    SourceGeneration generation);
    // Leaving goes on past the engine's refusals (they are logged); it fails only when the media
    // player refuses to take over at the native position.
    QCoro::Task<Result<void>> leave(RememberedPlan plan, AfterLeaving after);
    // Enters again for the current item when any processing is wanted and the path is free to run;
    // fails only as superseded (a failed entry is logged and the media player plays).
    // `startAt`: where the load put the item, which the media player may not report yet.
    QCoro::Task<Result<void>> restoreRequest(SourceGeneration generation,
                                             std::optional<std::chrono::microseconds> startAt = std::nullopt);
    // After a skip away from the native path: enters for the new item with what it had, or leaves
    // the item to the media player, which plays.
    QCoro::Task<Result<void>> restoreAfterStep(Remembered remembered);
    // Enters for the station with the remembered effects, the remembered plan or else the flat
    // station plan and the remembered band or else the station's; sends no play.
    QCoro::Task<Result<void>> enterStation(SourceGeneration generation);

    // The plan and band to come back with: none unless the path is active and has both.
    std::optional<Remembered> rememberedForStep() const;
    // Enters for the new current item, at its start, with the remembered effects and the given
    // plan and band.
    QCoro::Task<Result<void>> enterWith(Remembered remembered);

    // Transport while active; the engine's refusal is the failure.
    QCoro::Task<Result<void>> transport(NativeTransportRequest request);
    QCoro::Task<Result<void>> seek(std::chrono::microseconds position);
    QCoro::Task<Result<void>> setVolume(double volume);
    QCoro::Task<Result<void>> setStereoBalanceDb(double balanceDb);
    // A refusal is logged: the stored choice applies when the path is entered again.
    QCoro::Task<> setPhaseInvert(bool left, bool right);
    // Unloads the native engine when active, for good: the front is going away.
    QCoro::Task<> dispose();

    // Effect operations (the equalizer controller and the output settings).
    QCoro::Task<Result<void>> configure(native_audio::NativeDspInputs inputs);
    QCoro::Task<Result<void>> enableSpectrumAnalyzer(native_audio::NativeDspInputs inputs);
    QCoro::Task<Result<void>> enableDynamicEq(native_audio::NativeDspInputs inputs);
    QCoro::Task<Result<void>> disableDynamicEq();
    bool canActivateForCurrentSource() const;
    QCoro::Task<Result<NativeState>> setBitPerfect(bool enabled);
    QCoro::Task<Result<NativeState>> setOutputDevice(QString deviceId);

    // One poll tick (the poll loop runs it every 33 ms).
    QCoro::Task<> pollOnce();
    // While no window shows the state, a tick reads only what playback acts on and publishes
    // nothing unless that changed (the whole state is read then: an end, an error, a station's
    // turn); showing again publishes the whole state at once.
    void setInterfaceShown(bool shown);
    bool interfaceShown() const { return shown_->interface; }
    // While the window shows none of the engine's live telemetry (spectrum, meters, gains), only
    // the playing position moves on screen (its clock, and a seek bar `seekBarPixels` device pixels
    // wide): the poll then reads the state as either turns rather than every 33 ms.
    void setTelemetryShown(bool shown, int seekBarPixels = 0);
    bool telemetryShown() const { return shown_->telemetry; }
    std::shared_ptr<const WhatShows> whatShows() const { return shown_; }
    // The poll loop's next wait.
    std::chrono::milliseconds pollDelay() const;

private:
    // Tells the engine whether the window shows its telemetry (the spectrum among it), when that
    // changed.
    void tellSpectrumShown();
    static QCoro::Task<> sendSpectrumShown(std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
                                           bool shown);
    bool anyProcessingWanted(BitPerfectWish bitPerfect) const;
    // Fails as superseded when a newer source load began than `generation`.
    Result<void> ensureCurrent(SourceGeneration generation) const;
    native_audio::NativeDspInputs remembered(bool dynamicEqEnabled) const;
    void remember(const native_audio::NativeDspInputs& inputs);
    // `startAt`: where the item starts when the caller knows it (a queue step, a load), since the
    // media player may still report the previous item's place; else the media player's position.
    QCoro::Task<Result<void>> enterUnlocked(native_audio::NativeDspInputs inputs, bool dynamicEqEnabled,
                                            SourceGeneration generation,
                                            std::optional<std::chrono::microseconds> startAt);
    // Loads the source on the engine, brings it to the media player's place and publishes the path.
    QCoro::Task<Result<void>> startOnEngine(NativeSource source, std::chrono::microseconds notedPosition,
                                            bool wasPlaying, bool bitPerfect,
                                            native_audio::NativeDspInputs inputs,
                                            native_audio::NativeDspInputs sent, SourceGeneration generation);
    QCoro::Task<Result<void>> leaveUnlocked(RememberedPlan plan, AfterLeaving after);
    QCoro::Task<Result<void>> transportUnlocked(NativeTransportRequest request);
    // Stops the poll, unloads the native engine and publishes the path as gone.
    QCoro::Task<> dropPath();
    void publish(NativeState state);
    // Publishes a state reply; passes a refused one on.
    Result<void> publishReply(Result<native_audio::DynamicAudioState> reply);

    void startPolling();
    void stopPolling();
    static QCoro::Task<> pollLoop(NativePathController* self, std::shared_ptr<bool> alive, std::int64_t token,
                                  std::shared_ptr<DelayCancellation> wait);
    QCoro::Task<Result<NativeState>> readState();
    // True when the engine's playback facts are those of the published state.
    QCoro::Task<Result<bool>> factsUnchanged();
    QCoro::Task<Result<NativeState>> completionPause();

    std::shared_ptr<const native_audio::AudioEngineBridge> bridge_;
    NativePathFront& front_;
    Clock& clock_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    BehaviorSubject<bool> active_{false};
    BehaviorSubject<NativeState> state_{NativeState{}};
    SerialChain transitions_;

    std::optional<eq::EqPlan> plan_;
    std::optional<native_audio::DynamicEqBandSettings> dynamicSettings_;
    native_audio::WidebandCompressorSettings compressor_;
    native_audio::BassSettings bass_;
    native_audio::CrystalSettings crystal_;
    native_audio::ReverbSettings reverb_;
    bool dynamicEqWanted_ = false;
    bool spectrumWanted_ = false;
    bool bitPerfectWanted_ = false;
    // Whether the engine may still hold an inversion from an earlier request.
    bool engineMayInvert_ = false;

    std::int64_t pollToken_ = 0;
    // The poll loop's wait: cancelled when polling stops or the path goes.
    std::shared_ptr<DelayCancellation> pollWait_;
    bool pollInFlight_ = false;
    std::shared_ptr<WhatShows> shown_ = std::make_shared<WhatShows>();
    // What the engine was last told of its spectrum being shown (shown until told otherwise).
    bool spectrumShownTold_ = true;
    // When the published state was read: its position has moved on since, while playing.
    std::chrono::steady_clock::time_point publishedAt_{};
    int pollFailures_ = 0;
    std::optional<std::chrono::steady_clock::time_point> pollBackoffUntil_, lastPollAt_;
    std::optional<toolkit::EncodableValue> lastStateMap_;
    NativeState lastState_;
};

// Why a file on the native path stopped on its own between two polled states (its network read
// broke off, its output failed), when it did: it played, and now it neither plays nor has ended,
// and the engine names a reason.
std::optional<QString> nativeStopReason(const native_audio::DynamicAudioState* previous,
                                        const native_audio::DynamicAudioState& current);

// The plan a station plays with before the equalizer has supplied one: flat, at 48 kHz.
eq::EqPlan radioFallbackPlan();
// The dynamic-EQ settings a station gets before the equalizer has supplied any.
native_audio::DynamicEqBandSettings stationDynamicEqSettings();

}  // namespace torvelina::playback
