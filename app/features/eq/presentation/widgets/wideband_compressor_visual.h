#pragma once
// How the compressor's gain reduction is drawn: the requested and applied gains limited to the
// reduction range, how hard the detector drives against the threshold, how much of the range is
// in use, and how far the applied gain still lags above the target.

namespace torvelina {

struct WidebandCompressorVisualState {
    double targetGainDb = 0.0;
    double appliedGainDb = 0.0;
    double drive = 0.0;  // 0 at 9 dB under the threshold, 0.5 at it, 1 at 9 dB over
    double depth = 0.0;
    double pull = 0.0;

    bool operator==(const WidebandCompressorVisualState&) const = default;
};

inline constexpr WidebandCompressorVisualState kIdleCompressorVisual{};

// Non-finite gains count as 0; an inactive compressor or one without reduction range is idle.
WidebandCompressorVisualState widebandCompressorVisualState(bool active, double appliedGainDb,
                                                            double detectorLevelDb, double maximumReductionDb,
                                                            double requestedGainDb, double thresholdDb);

}  // namespace torvelina
