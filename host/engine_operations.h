#pragma once
// What the engine channel asks of the native engine and the loudness scanner. Operations that can
// be refused return false and fill `error`; the channel answers those with "native_audio_error".
// Called on the engine control thread, one at a time.

#include "host/engine/engine_reply_maps.h"
#include "host/engine/engine_snapshot.h"
#include "host/engine/engine_value.h"
#include "host/engine/native_dsp_config.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {

class EngineOperations {
public:
    virtual ~EngineOperations() = default;

    virtual torvelina::engine::EngineSnapshot snapshot() = 0;
    virtual torvelina::engine::EngineValue capabilityMap() = 0;
    virtual torvelina::engine::EngineValue outputDeviceList() = 0;
    virtual std::optional<torvelina::engine::TrackFormat> probeTrackFormat(const std::string& path) = 0;

    virtual void setBitPerfect(bool enabled) = 0;
    virtual bool setOutputDevice(const std::string& deviceId, std::string& error) = 0;
    virtual bool loadLocal(const std::string& path, std::int64_t positionMs,
                           const torvelina::engine::NativeDspConfig& dsp, std::string& error) = 0;
    virtual bool loadLive(const std::string& url, const torvelina::engine::NativeDspConfig& dsp,
                          std::string& error) = 0;
    virtual bool play(std::string& error) = 0;
    virtual bool pause(std::string& error) = 0;
    virtual bool stop(std::string& error) = 0;
    virtual bool seek(std::int64_t positionMs, std::string& error) = 0;
    virtual bool setVolume(double volume, std::string& error) = 0;
    virtual bool setStereoBalance(double balanceDb, std::string& error) = 0;
    virtual void setPhaseInvert(bool left, bool right) = 0;
    virtual bool configureDsp(const torvelina::engine::NativeDspConfig& dsp, std::string& error) = 0;
    virtual void setTrackGain(double gainDb) = 0;
    virtual void unload() = 0;

    // The process-wide loudness scanner.
    virtual bool startLoudnessScan(const std::string& path, std::int32_t sampleSeconds,
                                   std::int32_t maxRateHz) = 0;
    virtual torvelina::engine::LoudnessScanReply loudnessScanResult() = 0;
    virtual void setLoudnessCancelRequested(bool cancel) = 0;
};

}  // namespace host
