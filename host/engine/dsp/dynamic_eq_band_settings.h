#pragma once
// The settings of one dynamic EQ band and the per-band telemetry the engine reports.

#include "platform/base/dynamic_eq_band_settings.h"

namespace torvelina::dsp {

// The band's settings are what the engine channel carries; the engine and the application share
// their one definition.
using ::torvelina::DynamicEqBandSettings;
using ::torvelina::DynamicEqThresholdMode;

struct DynamicEqBandTelemetry {
    double detectorLevelDb = -120.0;
    double thresholdDb = -120.0;
    double requestedGainDb = 0.0;
    double appliedGainDb = 0.0;
    bool isLearning = false;

    bool operator==(const DynamicEqBandTelemetry&) const = default;
};

}  // namespace torvelina::dsp
