#include "host/native_engine_operations.h"

#include "host/engine/analysis/loudness_reply.h"
#include "host/engine/analysis/loudness_scanner.h"
#include "host/engine/output/alsa_pcm_backend.h"
#include "host/engine/output/output_device_probe.h"
#include "host/engine/track_format_probe.h"

namespace host {

using namespace torvelina::engine;

NativeEngineOperations::NativeEngineOperations(NativeAudioEngineParts parts,
                                               std::unique_ptr<PcmBackend> endpoints)
    : endpoints_(endpoints ? std::move(endpoints) : std::make_unique<AlsaPcmBackend>()),
      engine_(std::move(parts)) {}

NativeEngineOperations::~NativeEngineOperations() = default;

EngineSnapshot NativeEngineOperations::snapshot() {
    EngineSnapshot snapshot;
    engine_.snapshot(snapshot);
    return snapshot;
}

EngineValue NativeEngineOperations::capabilityMap() {
    return buildCapabilityMap(probeDefaultEndpoint(*endpoints_), snapshot());
}

EngineValue NativeEngineOperations::outputDeviceList() {
    EngineList devices;
    for (const OutputDeviceEntry& device : listOutputDevices(*endpoints_))
        devices.push_back(buildDeviceMap(device));
    return devices;
}

std::optional<TrackFormat> NativeEngineOperations::probeTrackFormat(const std::string& path) {
    return torvelina::engine::probeTrackFormat(path);
}

void NativeEngineOperations::setBitPerfect(bool enabled) { engine_.setBitPerfect(enabled); }

bool NativeEngineOperations::setOutputDevice(const std::string& deviceId, std::string&) {
    engine_.setOutputDevice(deviceId);
    return true;
}

bool NativeEngineOperations::loadLocal(const std::string& path, std::int64_t positionMs,
                                       const NativeDspConfig& dsp, std::string& error) {
    return engine_.loadLocal(path, positionMs, dsp, error);
}

bool NativeEngineOperations::loadLive(const std::string& url, const NativeDspConfig& dsp,
                                      std::string& error) {
    return engine_.loadLive(url, dsp, error);
}

bool NativeEngineOperations::play(std::string& error) { return engine_.play(error); }
bool NativeEngineOperations::pause(std::string& error) { return engine_.pause(error); }
bool NativeEngineOperations::stop(std::string& error) { return engine_.stop(error); }
bool NativeEngineOperations::seek(std::int64_t positionMs, std::string& error) {
    return engine_.seek(positionMs, error);
}
bool NativeEngineOperations::setVolume(double volume, std::string& error) {
    return engine_.setVolume(volume, error);
}
bool NativeEngineOperations::setStereoBalance(double balanceDb, std::string& error) {
    return engine_.setStereoBalance(balanceDb, error);
}
void NativeEngineOperations::setPhaseInvert(bool left, bool right) { engine_.setPhaseInvert(left, right); }
bool NativeEngineOperations::configureDsp(const NativeDspConfig& dsp, std::string& error) {
    return engine_.configureDsp(dsp, error);
}
void NativeEngineOperations::setTrackGain(double gainDb) {
    std::string ignored;  // never refused: NaN counts as 0 and the value is clamped
    engine_.setTrackGain(gainDb, ignored);
}
void NativeEngineOperations::unload() { engine_.unload(); }

bool NativeEngineOperations::startLoudnessScan(const std::string& path, std::int32_t sampleSeconds,
                                               std::int32_t maxRateHz) {
    const auto started = LoudnessScanner::scanner().start(path, maxRateHz, sampleSeconds);
    return started.ok() && started.value();
}

LoudnessScanReply NativeEngineOperations::loudnessScanResult() {
    return toLoudnessScanReply(LoudnessScanner::scanner().result());
}

void NativeEngineOperations::setLoudnessCancelRequested(bool cancel) {
    LoudnessScanner::scanner().setCancelRequested(cancel);
}

}  // namespace host
