#pragma once
// What the engine channel asks of the native engine and the loudness scanner. Operations that can
// be refused return their error; the channel answers those with "native_audio_error" and its text.
// Every method is called on the engine control thread, one at a time.

#include "host/engine/engine_reply_maps.h"
#include "host/engine/engine_snapshot.h"
#include "host/engine/engine_value.h"
#include "host/engine/native_dsp_config.h"
#include "platform/base/result.h"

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
    virtual void setOutputDevice(const std::string& deviceId) = 0;
    virtual void setSpectrumShown(bool shown) = 0;
    virtual torvelina::Result<void> loadLocal(const std::string& path, std::int64_t positionMs,
                                              const torvelina::engine::NativeDspConfig& dsp) = 0;
    virtual torvelina::Result<void> loadLive(const std::string& url,
                                             const torvelina::engine::NativeDspConfig& dsp) = 0;
    virtual torvelina::Result<void> play() = 0;
    virtual torvelina::Result<void> pause() = 0;
    virtual torvelina::Result<void> stop() = 0;
    virtual torvelina::Result<void> seek(std::int64_t positionMs) = 0;
    virtual torvelina::Result<void> setVolume(double volume) = 0;
    virtual torvelina::Result<void> setStereoBalance(double balanceDb) = 0;
    virtual void setPhaseInvert(bool left, bool right) = 0;
    virtual torvelina::Result<void> configureDsp(const torvelina::engine::NativeDspConfig& dsp) = 0;
    virtual void setTrackGain(double gainDb) = 0;
    virtual void unload() = 0;

    // The process-wide loudness scanner: false while a scan runs; an error when no scan
    // thread can be started.
    virtual torvelina::Result<bool> startLoudnessScan(const std::string& path, std::int32_t sampleSeconds,
                                                      std::int32_t maxRateHz) = 0;
    virtual torvelina::engine::LoudnessScanReply loudnessScanResult() = 0;
    virtual void setLoudnessCancelRequested(bool cancel) = 0;
};

}  // namespace host
