#pragma once
// The value shapes of the engine's replies: state map, capability map, device list entries,
// track-format map and the loudness-scan replies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/engine_snapshot.h"
#include "host/engine/engine_value.h"

namespace torvelina::engine {

// What a probe of the default output endpoint could read; fields it could not read stay empty.
struct DefaultEndpointProbe {
    bool endpointAvailable = false;
    std::string deviceId;
    std::string deviceName;
    bool mixFormatAvailable = false;
    std::int32_t mixSampleRateHz = 0;
    std::int32_t mixChannels = 0;
    std::int32_t mixBitsPerSample = 0;
    std::int32_t mixValidBitsPerSample = 0;
    bool mixIsFloat = false;
};

// One output device as listed for the application.
struct OutputDeviceEntry {
    std::string id;
    std::string name;
    bool isDefault = false;
    std::int32_t sharedMixRateHz = 0;
    std::int32_t sharedMixBits = 0;
    std::vector<std::int32_t> exclusiveRates;  // distinct, in first-named order
    std::int32_t exclusiveBits = 0;
};

// A file's own decoded format as the fallback decoders report it.
struct TrackFormat {
    std::int32_t sampleRateHz = 0;
    std::int32_t channels = 0;
    std::int32_t bitDepth = 0;
    bool isFloat = false;
    std::int64_t frames = 0;
    bool operator==(const TrackFormat&) const = default;
};

// Outcome of a loudness scan as the scanner reports it.
struct LoudnessScanReply {
    bool pending = false;
    bool hasResult = false;
    std::int32_t code = 1;
    double lufs = 0.0;
    double peakDbfs = 0.0;
    double seconds = 0.0;
};

// The file extensions the engine opens natively, in the order the application expects.
const std::vector<std::string>& nativeLocalFormats();

EngineValue buildStateMap(const EngineSnapshot& snapshot);
// The part of the state that playback acts on (loaded, playing, ended, a station's connection and
// the errors), under the state map's keys: what is read while no window shows the telemetry.
EngineValue buildPlaybackFactsMap(const EngineSnapshot& snapshot);
EngineValue buildCapabilityMap(const DefaultEndpointProbe& endpoint, const EngineSnapshot& snapshot);
EngineValue buildDeviceMap(const OutputDeviceEntry& device);
// Null when the file could not be opened.
EngineValue buildTrackFormatMap(const std::optional<TrackFormat>& format);
EngineValue buildLoudnessStartMap(bool started);
EngineValue buildLoudnessResultMap(const LoudnessScanReply& reply);

}  // namespace torvelina::engine
