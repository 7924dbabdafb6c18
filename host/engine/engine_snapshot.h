/*
 * Holds the field types and starting values from which the engine's replies are built. A
 * default-constructed snapshot describes an idle engine: nothing loaded, detector levels at the
 * silent floor and gains at 0 dB. The snapshot owns its strings and arrays, so a copy stays
 * readable whatever happens to its source. A new field reaches the application only once a builder
 * sets a key for it.
 */
#pragma once
// A plain copy of the engine's observable state, turned into the state map without locking.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torvelina::engine {

// Sizes the snapshot's band array and is also sent to the application as nativeDynamicBandCount.
inline constexpr int kDynamicBandCount = 7;
inline constexpr int kSpectrumBandCount = 192;
// Starting value of detector levels and thresholds; gains start at 0 dB instead, which changes
// nothing.
inline constexpr double kSilentLevelDb = -120.0;

// A default one sits at 0 Hz, below the 10 Hz limit in buildStateMap, so an untouched slot is not
// listed.
struct DynamicBandTelemetry {
    double frequencyHz = 0.0;
    double quality = 1.0;
    double maximumCutDb = 0.0;
    double detectorLevelDb = kSilentLevelDb;
    double thresholdDb = kSilentLevelDb;
    double requestedGainDb = 0.0;
    double appliedGainDb = 0.0;
    bool isLearning = false;
    // The track's rate cannot carry the band's frequency: it is left out for this track.
    bool bypassed = false;
    // Compares member by member; a NaN in one of the doubles makes a band unequal even to itself.
    bool operator==(const DynamicBandTelemetry&) const = default;
};

struct EngineSnapshot {
    bool available = false;
    bool loaded = false;
    bool playing = false;
    bool completed = false;
    bool dynamicEnabled = false;
    bool compressorEnabled = false;
    bool bassEnabled = false;
    bool crystalEnabled = false;
    bool reverbEnabled = false;
    std::int32_t sampleRateHz = 0;
    std::int32_t channels = 0;
    bool bitPerfectRequested = false;
    bool exclusiveActive = false;
    std::int32_t outputBits = 0;
    double exclusiveLatencyMs = 0.0;
    std::string bitPerfectNote;
    double trackGainDb = 0.0;
    bool live = false;
    std::int32_t liveState = 0;
    std::string liveError;
    std::int64_t liveBufferedMs = 0;
    std::string liveTitle;    // raw bytes as the stream carried them
    std::string liveStation;  // raw bytes as the stream announced them
    std::int32_t liveBitrateKbps = 0;
    double liveIntakeRatio = 0.0;
    std::int32_t liveNetSpeedKbps = 0;
    std::int32_t liveMeasuredBitrateKbps = 0;
    std::int64_t liveStartGoalMs = 0;
    std::int64_t liveStallCount = 0;
    std::string decoderName;
    std::int64_t positionMs = 0;
    std::int64_t durationMs = 0;
    double volume = 1.0;
    std::int64_t underrunCount = 0;
    std::int64_t callbackCount = 0;
    std::int64_t maxCallbackMicros = 0;
    std::int64_t bufferFillFrames = 0;
    std::int64_t bufferCapacityFrames = 0;
    // The braces zero the array; without them a default-initialised snapshot would hold
    // indeterminate values.
    std::array<double, kSpectrumBandCount> spectrum{};
    std::int64_t spectrumWindowCount = 0;
    std::int64_t spectrumDroppedSampleCount = 0;
    double detectorLevelDb = kSilentLevelDb;
    double thresholdDb = kSilentLevelDb;
    double requestedGainDb = 0.0;
    double appliedGainDb = 0.0;
    bool isLearning = false;
    std::array<DynamicBandTelemetry, kDynamicBandCount> dynamicBands{};
    double compressorDetectorLevelDb = kSilentLevelDb;
    double compressorRequestedGainDb = 0.0;
    double compressorAppliedGainDb = 0.0;
    double limiterGainDb = 0.0;
    std::int64_t clippedFrames = 0;
    // Peak and RMS values start at 0.0, not at kSilentLevelDb as the detector levels do.
    double channelPeakLeft = 0.0;
    double channelPeakRight = 0.0;
    double channelRmsLeft = 0.0;
    double channelRmsRight = 0.0;
    std::string deviceName;
    std::string error;
};

}  // namespace torvelina::engine
