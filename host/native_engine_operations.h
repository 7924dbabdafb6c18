/*
 * Declares an EngineOperations implementation that owns its engine by value and its PCM backend
 * through a unique pointer, so both end with the object. The scanner behind the loudness calls is
 * not a member, so a scan is not tied to this object's lifetime by anything declared here.
 */
#pragma once
// The channel's engine operations over the real parts: the native engine, the machine's ALSA
// endpoints for the capability and device replies, the format probe and the process-wide
// loudness scanner.

#include "host/engine/native_audio_engine.h"
#include "host/engine/output/pcm_backend.h"
#include "host/engine_operations.h"

#include <memory>

namespace host {

// The unique pointer member makes this class non-copyable, so callers share one instance by
// reference or pointer.
class NativeEngineOperations : public EngineOperations {
public:
    // Both arguments can be left out. `endpoints` serves the capability and device queries alone;
    // whatever the engine itself should use has to come in through `parts`.
    explicit NativeEngineOperations(torvelina::engine::NativeAudioEngineParts parts = {},
                                    std::unique_ptr<torvelina::engine::PcmBackend> endpoints = nullptr);
    ~NativeEngineOperations() override;

    torvelina::engine::EngineSnapshot snapshot() override;
    torvelina::engine::EngineValue capabilityMap() override;
    torvelina::engine::EngineValue outputDeviceList() override;
    std::optional<torvelina::engine::TrackFormat> probeTrackFormat(const std::string& path) override;
    void setBitPerfect(bool enabled) override;
    void setOutputDevice(const std::string& deviceId) override;
    void setSpectrumShown(bool shown) override;
    torvelina::Result<void> loadLocal(const std::string& path, std::int64_t positionMs,
                                      const torvelina::engine::NativeDspConfig& dsp) override;
    torvelina::Result<void> loadLive(const std::string& url,
                                     const torvelina::engine::NativeDspConfig& dsp) override;
    torvelina::Result<void> play() override;
    torvelina::Result<void> pause() override;
    torvelina::Result<void> stop() override;
    torvelina::Result<void> seek(std::int64_t positionMs) override;
    torvelina::Result<void> setVolume(double volume) override;
    torvelina::Result<void> setStereoBalance(double balanceDb) override;
    void setPhaseInvert(bool left, bool right) override;
    torvelina::Result<void> configureDsp(const torvelina::engine::NativeDspConfig& dsp) override;
    void setTrackGain(double gainDb) override;
    void unload() override;
    // The seconds come before the rate; swapped arguments would still compile.
    torvelina::Result<bool> startLoudnessScan(const std::string& path, std::int32_t sampleSeconds,
                                              std::int32_t maxRateHz) override;
    torvelina::engine::LoudnessScanReply loudnessScanResult() override;
    void setLoudnessCancelRequested(bool cancel) override;

private:
    // Declared before engine_, so it is constructed first and destroyed last.
    std::unique_ptr<torvelina::engine::PcmBackend> endpoints_;
    torvelina::engine::NativeAudioEngine engine_;
};

}  // namespace host
