#pragma once
// The settings of one dynamic EQ band and the per-band telemetry the engine reports.

namespace torvelina::dsp {

enum class DynamicEqThresholdMode { fixed, adaptive };

struct DynamicEqBandSettings {
    bool enabled = true;
    double frequencyHz = 1000.0;
    double quality = 1.0;
    double detectorQuality = 1.0;
    double maximumCutDb = 2.0;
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
};

struct DynamicEqBandTelemetry {
    double detectorLevelDb = -120.0;
    double thresholdDb = -120.0;
    double requestedGainDb = 0.0;
    double appliedGainDb = 0.0;
    bool isLearning = false;

    bool operator==(const DynamicEqBandTelemetry&) const = default;
};

}  // namespace torvelina::dsp
