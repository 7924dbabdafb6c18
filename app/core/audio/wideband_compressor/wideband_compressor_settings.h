#pragma once
// The wideband compressor as the equalizer hands it to the native engine. Plain C++ (no Qt):
// the engine side reads the same fields.

namespace torvelina::audio {

struct WidebandCompressorSettings {
    bool enabled = false;
    double thresholdDbfs = -12.0;
    double ratio = 1.35;
    double kneeDb = 8.0;
    double attackMs = 60.0;
    double releaseMs = 300.0;
    double maximumReductionDb = 3.0;  // the most gain reduction allowed, dB

    bool operator==(const WidebandCompressorSettings&) const = default;
};

}  // namespace torvelina::audio
