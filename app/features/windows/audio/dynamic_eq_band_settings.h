#pragma once
// Settings of the dynamic EQ band as the equalizer hands them to the native path.

namespace torvelina::native_audio {

enum class DynamicEqThresholdMode { adaptive };

struct DynamicEqBandSettings {
    bool enabled = false;
    double frequencyHz = 3200.0;
    double quality = 1.0;
    double detectorQuality = 1.0;
    double maximumCutDb = 3.0;
    DynamicEqThresholdMode thresholdMode = DynamicEqThresholdMode::adaptive;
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
    bool operator==(const DynamicEqBandSettings&) const = default;

    // Throws std::invalid_argument naming the first field out of range:
    // "<field>: must be finite and inside <low>..<high>: <value>".
    void validate(double sampleRateHz) const;
};

}  // namespace torvelina::native_audio
