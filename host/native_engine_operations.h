#pragma once
// The channel's engine operations over the real parts: the native engine, the machine's ALSA
// endpoints for the capability and device replies, the format probe and the process-wide
// loudness scanner.

#include "host/engine/native_audio_engine.h"
#include "host/engine/output/pcm_backend.h"
#include "host/engine_operations.h"

#include <memory>

namespace host {

class NativeEngineOperations : public EngineOperations {
public:
    explicit NativeEngineOperations(torvelina::engine::NativeAudioEngineParts parts = {},
                                    std::unique_ptr<torvelina::engine::PcmBackend> endpoints = nullptr);
    ~NativeEngineOperations() override;

    torvelina::engine::EngineSnapshot snapshot() override;
    torvelina::engine::EngineValue capabilityMap() override;
    torvelina::engine::EngineValue outputDeviceList() override;
    std::optional<torvelina::engine::TrackFormat> probeTrackFormat(const std::string& path) override;
    void setBitPerfect(bool enabled) override;
    bool setOutputDevice(const std::string& deviceId, std::string& error) override;
    bool loadLocal(const std::string& path, std::int64_t positionMs,
                   const torvelina::engine::NativeDspConfig& dsp, std::string& error) override;
    bool loadLive(const std::string& url, const torvelina::engine::NativeDspConfig& dsp,
                  std::string& error) override;
    bool play(std::string& error) override;
    bool pause(std::string& error) override;
    bool stop(std::string& error) override;
    bool seek(std::int64_t positionMs, std::string& error) override;
    bool setVolume(double volume, std::string& error) override;
    bool setStereoBalance(double balanceDb, std::string& error) override;
    void setPhaseInvert(bool left, bool right) override;
    bool configureDsp(const torvelina::engine::NativeDspConfig& dsp, std::string& error) override;
    void setTrackGain(double gainDb) override;
    void unload() override;
    bool startLoudnessScan(const std::string& path, std::int32_t sampleSeconds,
                           std::int32_t maxRateHz) override;
    torvelina::engine::LoudnessScanReply loudnessScanResult() override;
    void setLoudnessCancelRequested(bool cancel) override;

private:
    std::unique_ptr<torvelina::engine::PcmBackend> endpoints_;
    torvelina::engine::NativeAudioEngine engine_;
};

}  // namespace host
