#pragma once
// The application's only client of the engine channel: one channel call per request, with the
// arguments written exactly as the host reads them, and every reply parsed strictly. Keeps no
// state and sets no time-outs; callers that need one wrap the task themselves.
//
// The channel's name, "torvelina.audio/windows_engine", is kept on the wire as the host knows it;
// it stands for the host's own engine, which plays through ALSA. "Bit-perfect" is a card's own
// device held by us alone.

#include "app/features/engine/domain/audio_engine_capabilities.h"
#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/engine/domain/output_device.h"
#include "app/features/engine/domain/playback_facts.h"
#include "app/features/eq/domain/native_dsp_inputs.h"

#include "platform/base/result.h"
#include "platform/toolkit/method_channel.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace torvelina::native_audio {

inline constexpr const char* kEngineChannel = "torvelina.audio/windows_engine";

class AudioEngineBridge {
public:
    explicit AudioEngineBridge(toolkit::BinaryMessenger& messenger);

    // A state reply; a refused call, no state and a malformed state fail (nativeState for no
    // state, nativeFormat for a reply that is not one).
    using State = QCoro::Task<Result<DynamicAudioState>>;
    State loadDynamicLocal(QString path, std::chrono::microseconds start, double volume,
                           double stereoBalanceDb, NativeDspInputs dsp) const;
    State loadDynamicLive(QString url, double volume, double stereoBalanceDb, NativeDspInputs dsp) const;
    State configureDynamicDsp(NativeDspInputs dsp) const;
    State playDynamic() const;
    State pauseDynamic() const;
    State stopDynamic() const;
    State unloadDynamic() const;
    State seekDynamic(std::chrono::microseconds position) const;
    State setDynamicVolume(double volume) const;
    State setDynamicStereoBalance(double stereoBalanceDb) const;
    State setDynamicPhaseInvert(bool left, bool right) const;
    State setOutputDevice(QString deviceId) const;
    State setBitPerfect(bool enabled) const;
    // Whether anything shows the live spectrum: while nothing does, the engine does not analyse.
    State setSpectrumShown(bool shown) const;
    State setTrackGain(double gainDb) const;
    State getDynamicState() const;
    // The raw reply, unparsed; a null reply fails as nativeState, any other non-map as nativeFormat.
    QCoro::Task<Result<toolkit::EncodableMap>> getDynamicStateMap() const;
    // Only what playback acts on; a null reply fails as nativeState, a malformed one as nativeFormat.
    QCoro::Task<Result<PlaybackFacts>> getPlaybackFacts() const;

    // A host without the engine has unavailable capabilities; a reply that is no map fails.
    QCoro::Task<Result<AudioEngineCapabilities>> probeCapabilities() const;
    // The four calls below fail only when the host refuses them; a reply they cannot read counts
    // as no answer. The format of a track, none when the host does not know it.
    QCoro::Task<Result<std::optional<toolkit::EncodableMap>>> probeTrackFormat(QString path) const;
    // The host's output devices; rows it cannot read are dropped, a reply that is no list is none.
    QCoro::Task<Result<QList<OutputDevice>>> listOutputDevices() const;
    // Starts a scan and polls it to its end: its code, LUFS, peak and seconds, or none when the host
    // did not start it, dropped it or kept it pending past 30 seconds of polls.
    QCoro::Task<Result<std::optional<toolkit::EncodableMap>>> scanLoudness(QString path) const;
    QCoro::Task<Result<void>> cancelLoudnessScan(bool cancel) const;

    // Structural equality of two decoded replies (map order ignored).
    static bool sameAnswer(const toolkit::EncodableValue& a, const toolkit::EncodableValue& b);
    // The DSP map; throws ArgumentError for dynamic-EQ settings out of range at the plan's rate.
    static toolkit::EncodableMap dspMap(const NativeDspInputs& dsp);

private:
    State invokeDynamicState(std::string method, toolkit::EncodableValue arguments = {}) const;

    std::shared_ptr<toolkit::MethodChannel> channel_;
};

}  // namespace torvelina::native_audio
