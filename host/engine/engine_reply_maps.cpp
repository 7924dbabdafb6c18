/*
 * Turns plain structs such as the engine snapshot, the endpoint probe and the loudness reply into
 * keyed values for the application. The builders only read their arguments and share no changing
 * state, so they can be called in any order. Key names, key order and number types together form a
 * reply's shape: the map keeps insertion order, its comparison depends on that order, and a
 * field's C++ type picks the type that is sent. The playback facts repeat some keys of the state
 * map, so a change to one of those belongs in both builders.
 */
#include "host/engine/engine_reply_maps.h"

#include <cmath>

namespace torvelina::engine {
namespace {

constexpr std::int32_t kCapabilitySchemaVersion = 3;
// A band at 9.9 Hz is left out of the state map, one at exactly 10.0 Hz is listed.
constexpr double kLowestReportedBandHz = 10.0;

// Text taken raw from a stream need not be valid UTF-8, so it leaves as Bytes, not String. Each
// char keeps its 8 bits: 0xE9 becomes 233 even where char is signed.
EngineBytes toBytes(const std::string& raw) { return EngineBytes(raw.begin(), raw.end()); }

EngineValue dynamicBandMap(const DynamicBandTelemetry& band) {
    EngineMap map;
    map.set("frequencyHz", band.frequencyHz);
    map.set("quality", band.quality);
    map.set("maximumCutDb", band.maximumCutDb);
    map.set("detectorLevelDb", band.detectorLevelDb);
    map.set("thresholdDb", band.thresholdDb);
    map.set("requestedGainDb", band.requestedGainDb);
    map.set("appliedGainDb", band.appliedGainDb);
    map.set("isLearning", band.isLearning);
    map.set("bypassed", band.bypassed);
    return map;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid; C++
// runs that initialisation once even when threads race for it.
const std::vector<std::string>& nativeLocalFormats() {
    static const std::vector<std::string> formats = {
        "wav", "w64", "aiff", "aif",  "aifc", "caf", "voc", "flac", "mp3", "mp2", "mp1", "mpa", "aac",  "m4a",
        "m4b", "m4r", "3ga",  "ape",  "wv",   "tta", "mpc", "tak",  "shn", "dsf", "ogg", "oga", "opus", "spx",
        "wma", "asf", "ac3",  "eac3", "dts",  "thd", "mlp", "oma",  "aa3", "at3", "amr", "awb"};
    return formats;
}

// Each set() looks through the keys already there, so a key used twice would silently overwrite
// the earlier value in its old place instead of adding a second entry.
EngineValue buildStateMap(const EngineSnapshot& s) {
    EngineMap map;
    map.set("available", s.available);
    map.set("loaded", s.loaded);
    map.set("playing", s.playing);
    map.set("completed", s.completed);
    map.set("dynamicEnabled", s.dynamicEnabled);
    map.set("compressorEnabled", s.compressorEnabled);
    map.set("bassEnabled", s.bassEnabled);
    map.set("crystalEnabled", s.crystalEnabled);
    map.set("reverbEnabled", s.reverbEnabled);
    map.set("sampleRateHz", s.sampleRateHz);
    map.set("channels", s.channels);
    map.set("bitPerfectRequested", s.bitPerfectRequested);
    map.set("exclusiveActive", s.exclusiveActive);
    map.set("outputBits", s.outputBits);
    map.set("exclusiveLatencyMs", s.exclusiveLatencyMs);
    map.set("bitPerfectNote", s.bitPerfectNote);
    map.set("trackGainDb", s.trackGainDb);
    map.set("live", s.live);
    map.set("liveState", s.liveState);
    map.set("liveError", s.liveError);
    map.set("liveBufferedMs", s.liveBufferedMs);
    map.set("liveTitle", toBytes(s.liveTitle));
    map.set("liveStation", toBytes(s.liveStation));
    map.set("liveBitrateKbps", s.liveBitrateKbps);
    map.set("liveIntakeRatio", s.liveIntakeRatio);
    map.set("liveNetSpeedKbps", s.liveNetSpeedKbps);
    map.set("liveMeasuredBitrateKbps", s.liveMeasuredBitrateKbps);
    map.set("liveStartGoalMs", s.liveStartGoalMs);
    map.set("liveStallCount", s.liveStallCount);
    map.set("decoderName", s.decoderName);
    map.set("positionMs", s.positionMs);
    map.set("durationMs", s.durationMs);
    map.set("volume", s.volume);
    map.set("underrunCount", s.underrunCount);
    map.set("callbackCount", s.callbackCount);
    map.set("maxCallbackMicros", s.maxCallbackMicros);
    map.set("bufferFillFrames", s.bufferFillFrames);
    map.set("bufferCapacityFrames", s.bufferCapacityFrames);
    EngineList spectrum;
    spectrum.reserve(s.spectrum.size());
    for (double value : s.spectrum) spectrum.emplace_back(value);
    map.set("spectrum", std::move(spectrum));
    map.set("spectrumWindowCount", s.spectrumWindowCount);
    map.set("spectrumDroppedSampleCount", s.spectrumDroppedSampleCount);
    map.set("detectorLevelDb", s.detectorLevelDb);
    map.set("thresholdDb", s.thresholdDb);
    map.set("requestedGainDb", s.requestedGainDb);
    map.set("appliedGainDb", s.appliedGainDb);
    map.set("isLearning", s.isLearning);
    EngineList bands;
    for (const DynamicBandTelemetry& band : s.dynamicBands) {
        // Bands not in use sit at 0 Hz; a NaN frequency is kept so that it stays visible.
        if (band.frequencyHz < kLowestReportedBandHz) continue;
        // Skipped bands leave no gap: with slots at 60, 0 and 250 Hz the list holds two entries
        // and 250 Hz is at index 1, so a list index is not a slot number.
        bands.push_back(dynamicBandMap(band));
    }
    map.set("dynamicBands", std::move(bands));
    map.set("compressorDetectorLevelDb", s.compressorDetectorLevelDb);
    map.set("compressorRequestedGainDb", s.compressorRequestedGainDb);
    map.set("compressorAppliedGainDb", s.compressorAppliedGainDb);
    map.set("limiterGainDb", s.limiterGainDb);
    map.set("clippedFrames", s.clippedFrames);
    map.set("channelPeakLeft", s.channelPeakLeft);
    map.set("channelPeakRight", s.channelPeakRight);
    map.set("deviceName", s.deviceName);
    map.set("error", s.error);
    // The levels came after the keys above: they follow them, so the earlier keys keep their places.
    map.set("channelRmsLeft", s.channelRmsLeft);
    map.set("channelRmsRight", s.channelRmsRight);
    return map;
}

EngineValue buildPlaybackFactsMap(const EngineSnapshot& s) {
    EngineMap map;
    map.set("loaded", s.loaded);
    map.set("playing", s.playing);
    map.set("completed", s.completed);
    map.set("live", s.live);
    map.set("liveState", s.liveState);
    map.set("liveError", s.liveError);
    map.set("error", s.error);
    return map;
}

EngineValue buildCapabilityMap(const DefaultEndpointProbe& endpoint, const EngineSnapshot& s) {
    EngineMap map;
    map.set("schemaVersion", kCapabilitySchemaVersion);
    map.set("nativeBridgeAvailable", true);
    // The literals reach EngineValue through its const char* constructor; without that overload
    // the pointer would turn into a bool.
    map.set("activeBackend", s.loaded ? "torvelina_native_pcm" : "mpv_compatibility");
    // Exclusive output is tested first and wins whatever `loaded` says. With neither flag set the
    // pair reads mpv_compatibility and compatible; `loaded` alone gives torvelina_native_pcm and
    // wasapi_shared.
    map.set("activeOutputMode",
            s.exclusiveActive ? "wasapi_exclusive" : (s.loaded ? "wasapi_shared" : "compatible"));
    map.set("defaultOutputEndpointAvailable", endpoint.endpointAvailable);
    map.set("defaultOutputDeviceId", endpoint.deviceId);
    map.set("defaultOutputDevice", endpoint.deviceName);
    map.set("sharedMixFormatAvailable", endpoint.mixFormatAvailable);
    map.set("sharedMixSampleRateHz", endpoint.mixSampleRateHz);
    map.set("sharedMixChannels", endpoint.mixChannels);
    map.set("sharedMixBitsPerSample", endpoint.mixBitsPerSample);
    map.set("sharedMixValidBitsPerSample", endpoint.mixValidBitsPerSample);
    map.set("sharedMixIsFloat", endpoint.mixIsFloat);
    map.set("nativeOutputConnected", s.loaded);
    map.set("dspConnected", s.loaded);
    map.set("wasapiSharedImplemented", true);
    map.set("wasapiExclusiveImplemented", true);
    map.set("bitPerfectVerified", true);
    // Follows the exclusive stream, not the request: bitPerfectRequested alone leaves this false.
    map.set("bitPerfectActive", s.exclusiveActive);
    map.set("outputBits", s.outputBits);
    map.set("bitPerfectNote", s.bitPerfectNote);
    map.set("nativeDynamicLocalImplemented", true);
    // The number of slots, 7, not of bands in use; the state map's dynamicBands can be shorter.
    map.set("nativeDynamicBandCount", static_cast<std::int32_t>(kDynamicBandCount));
    EngineList formats;
    for (const std::string& extension : nativeLocalFormats()) formats.emplace_back(extension);
    map.set("nativeDynamicLocalFormats", std::move(formats));
    return map;
}

EngineValue buildDeviceMap(const OutputDeviceEntry& device) {
    EngineMap map;
    map.set("id", device.id);
    map.set("name", device.name);
    map.set("isDefault", device.isDefault);
    map.set("sharedMixRateHz", device.sharedMixRateHz);
    map.set("sharedMixBits", device.sharedMixBits);
    EngineList rates;
    for (std::int32_t rate : device.exclusiveRates) rates.emplace_back(rate);
    map.set("exclusiveRates", std::move(rates));
    // The bit depth is sent only when there is an exclusive rate to go with it: with no rates a
    // stored 24 goes out as 0, with 44100 listed it stays 24.
    map.set("exclusiveBits", device.exclusiveRates.empty() ? 0 : device.exclusiveBits);
    return map;
}

EngineValue buildTrackFormatMap(const std::optional<TrackFormat>& format) {
    // Selects the nullptr_t constructor, which gives a Null value and not an empty map, so callers
    // can test isNull().
    if (!format) return nullptr;
    EngineMap map;
    map.set("sampleRateHz", format->sampleRateHz);
    map.set("channels", format->channels);
    map.set("bitDepth", format->bitDepth);
    map.set("isFloat", format->isFloat);
    map.set("frames", format->frames);
    return map;
}

EngineValue buildLoudnessStartMap(bool started) { return EngineMap{{"started", started}}; }

// The reply has three shapes, tested in this order: still pending, finished without a result, and
// finished with figures. While `pending` is true the other fields are ignored, even if `hasResult`
// is set.
EngineValue buildLoudnessResultMap(const LoudnessScanReply& reply) {
    if (reply.pending) return EngineMap{{"pending", true}};
    // The code is fixed at 1 here whatever reply.code holds, and lufs, peakDbfs and seconds are
    // absent, so a reader must not expect those keys. The explicit int32_t keeps the type equal to
    // that of the full reply.
    if (!reply.hasResult) return EngineMap{{"pending", false}, {"code", std::int32_t{1}}};
    EngineMap map;
    map.set("pending", false);
    map.set("code", reply.code);
    map.set("lufs", reply.lufs);
    map.set("peakDbfs", reply.peakDbfs);
    map.set("seconds", reply.seconds);
    return map;
}

}  // namespace torvelina::engine
