/*
 * Routes the channel's calls to three places: playback, volume and DSP commands go to the owned
 * engine, capability and device queries read the PCM endpoints held beside it, and loudness calls
 * go to the scanner that LoudnessScanner::scanner() returns. Commands that give a Result pass the
 * engine's answer on unchanged, so its errors reach the caller as they are. The endpoints are not
 * handed to the engine here.
 */
#include "host/native_engine_operations.h"

#include "host/engine/analysis/loudness_reply.h"
#include "host/engine/analysis/loudness_scanner.h"
#include "host/engine/output/alsa_pcm_backend.h"
#include "host/engine/output/output_device_probe.h"
#include "host/engine/output/sound_server_sinks.h"
#include "host/engine/track_format_probe.h"

namespace host {

using namespace torvelina::engine;
using torvelina::Result;

// A null `endpoints` selects the ALSA backend; a given one is taken over and used for the queries
// instead.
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

// Probes the default endpoint anew on each call and pairs it with the engine's state. C++ leaves
// the evaluation order of the two arguments open, so neither may rely on the other having run.
EngineValue NativeEngineOperations::capabilityMap() {
    return buildCapabilityMap(probeDefaultEndpoint(*endpoints_), snapshot());
}

EngineValue NativeEngineOperations::outputDeviceList() {
    // A server that answers holds the shared mix: its sinks are what shared output can choose.
    constexpr std::chrono::milliseconds kServerAnswerLimit{1000};
    EngineList devices;
    // Endpoint devices and server sinks are merged first and then converted one by one, so the
    // reply keeps the merged order.
    for (const OutputDeviceEntry& device :
         withSoundServerSinks(listOutputDevices(*endpoints_), listSoundServerSinks(kServerAnswerLimit)))
        devices.push_back(buildDeviceMap(device));
    return devices;
}

std::optional<TrackFormat> NativeEngineOperations::probeTrackFormat(const std::string& path) {
    // The full qualification is needed: a bare probeTrackFormat(path) would find this member first
    // and call itself without end.
    return torvelina::engine::probeTrackFormat(path);
}

void NativeEngineOperations::setBitPerfect(bool enabled) { engine_.setBitPerfect(enabled); }
void NativeEngineOperations::setSpectrumShown(bool shown) { engine_.setSpectrumShown(shown); }

void NativeEngineOperations::setOutputDevice(const std::string& deviceId) {
    engine_.setOutputDevice(deviceId);
}

Result<void> NativeEngineOperations::loadLocal(const std::string& path, std::int64_t positionMs,
                                               const NativeDspConfig& dsp) {
    return engine_.loadLocal(path, positionMs, dsp);
}

Result<void> NativeEngineOperations::loadLive(const std::string& url, const NativeDspConfig& dsp) {
    return engine_.loadLive(url, dsp);
}

Result<void> NativeEngineOperations::play() { return engine_.play(); }
Result<void> NativeEngineOperations::pause() { return engine_.pause(); }
Result<void> NativeEngineOperations::stop() { return engine_.stop(); }
Result<void> NativeEngineOperations::seek(std::int64_t positionMs) { return engine_.seek(positionMs); }
Result<void> NativeEngineOperations::setVolume(double volume) { return engine_.setVolume(volume); }
Result<void> NativeEngineOperations::setStereoBalance(double balanceDb) {
    return engine_.setStereoBalance(balanceDb);
}
void NativeEngineOperations::setPhaseInvert(bool left, bool right) { engine_.setPhaseInvert(left, right); }
Result<void> NativeEngineOperations::configureDsp(const NativeDspConfig& dsp) {
    return engine_.configureDsp(dsp);
}
void NativeEngineOperations::setTrackGain(double gainDb) { engine_.setTrackGain(gainDb); }
void NativeEngineOperations::unload() { engine_.unload(); }

Result<bool> NativeEngineOperations::startLoudnessScan(const std::string& path, std::int32_t sampleSeconds,
                                                       std::int32_t maxRateHz) {
    // start() takes the rate before the seconds, the reverse of this method's parameters:
    // startLoudnessScan(p, 30, 48000) becomes start(p, 48000, 30). Both are 32-bit integers here,
    // so the compiler would not catch a mix-up.
    return LoudnessScanner::scanner().start(path, maxRateHz, sampleSeconds);
}

LoudnessScanReply NativeEngineOperations::loudnessScanResult() {
    return toLoudnessScanReply(LoudnessScanner::scanner().result());
}

void NativeEngineOperations::setLoudnessCancelRequested(bool cancel) {
    LoudnessScanner::scanner().setCancelRequested(cancel);
}

}  // namespace host
