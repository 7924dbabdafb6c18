#pragma once
// The whole DSP configuration of the native path, as the application sends it. Values are taken
// as they arrive; ranges are checked when a graph is built from the record.

#include <vector>

namespace torvelina::engine {

// One second-order section normalised so that a0 = 1.
struct NativeBiquadSection {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    bool operator==(const NativeBiquadSection&) const = default;
};

enum class NativeThresholdMode { Fixed, Adaptive };

struct NativeDynamicEqConfig {
    bool enabled = true;
    double frequencyHz = 1000.0;
    double quality = 1.0;
    double detectorQuality = 1.0;
    double maximumCutDb = 2.0;
    NativeThresholdMode thresholdMode = NativeThresholdMode::Adaptive;
    double fixedThresholdDb = -24.0;
    double adaptiveOffsetDb = 6.0;
    double ratio = 4.0;
    double kneeDb = 6.0;
    double detectorAttackMs = 10.0;
    double detectorReleaseMs = 80.0;
    double gainAttackMs = 20.0;
    double gainReleaseMs = 180.0;
    double learningMs = 750.0;
    double baselineTrackingMs = 5000.0;
    bool operator==(const NativeDynamicEqConfig&) const = default;
};

struct NativeCompressorConfig {
    bool enabled = false;
    double thresholdDbfs = -12.0;
    double ratio = 1.35;
    double kneeDb = 8.0;
    double attackMs = 60.0;
    double releaseMs = 300.0;
    double maximumReductionDb = 3.0;
    bool operator==(const NativeCompressorConfig&) const = default;
};

struct NativeSectionGroupConfig {
    bool enabled = false;
    std::vector<NativeBiquadSection> sections;
    bool operator==(const NativeSectionGroupConfig&) const = default;
};

struct NativeReverbConfig {
    bool enabled = false;
    double wet = 0.0;
    double roomSize = 0.48;
    double damping = 0.38;
    double width = 0.9;
    double decayScale = 1.0;
    bool operator==(const NativeReverbConfig&) const = default;
};

struct NativeLimiterConfig {
    bool enabled = false;
    double ceilingDbfs = -1.0;
    double releaseMs = 120.0;
    bool operator==(const NativeLimiterConfig&) const = default;
};

struct NativeDspConfig {
    double preampLinear = 1.0;
    std::vector<NativeBiquadSection> staticSections;
    NativeDynamicEqConfig dynamic;
    NativeCompressorConfig compressor;
    NativeSectionGroupConfig bass;
    NativeSectionGroupConfig crystal;
    NativeReverbConfig reverb;
    NativeLimiterConfig limiter;
    bool operator==(const NativeDspConfig&) const = default;
};

}  // namespace torvelina::engine
