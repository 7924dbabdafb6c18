#pragma once
// The one dynamically cut band the native engine runs, as the equalizer hands it over: the
// values and their ranges. Plain C++ (no Qt): the engine side reads the same fields.

#include <array>

namespace torvelina::audio {

// Each value's name is its engine value.
enum class DynamicEqThresholdMode { fixed, adaptive };
const char* nameOf(DynamicEqThresholdMode mode);

struct DynamicEqBandSettings {
    bool enabled = false;
    double frequencyHz = 3200.0;   // band centre, 10 .. max(10, 0.49 fs)
    double quality = 1.0;          // Q of the cut, 0.1..18
    double detectorQuality = 1.0;  // Q of the detector's band filter, 0.1..18
    double maximumCutDb = 3.0;     // deepest cut, 0..6
    DynamicEqThresholdMode thresholdMode = DynamicEqThresholdMode::adaptive;
    double fixedThresholdDb = -24.0;     // threshold in fixed mode, -120..0
    double adaptiveOffsetDb = 6.0;       // threshold offset of the adaptive mode, 0..30
    double ratio = 4.0;                  // 1..20
    double kneeDb = 6.0;                 // 0..24
    double detectorAttackMs = 10.0;      // 0.1..500
    double detectorReleaseMs = 80.0;     // 1..5000
    double gainAttackMs = 20.0;          // 0.1..500
    double gainReleaseMs = 180.0;        // 1..5000
    double learningMs = 750.0;           // 0..10000
    double baselineTrackingMs = 5000.0;  // 100..60000

    bool operator==(const DynamicEqBandSettings&) const = default;
};

// The range of each number, in field order. The frequency's upper bound follows the rate.
struct DynamicEqBandRange {
    const char* name;
    double DynamicEqBandSettings::*field;
    double lower;
    double upper;  // for frequencyHz: replaced by max(10, 0.49 fs)
};
const std::array<DynamicEqBandRange, 14>& dynamicEqBandRanges();

// The rate (8000..768000 Hz) first, then every number in field order: a finite value within
// its range, bounds included. Throws ArgumentError naming the first field that is not, with the
// message "must be finite and inside <lower>..<upper>" (bounds in shortest form with ".0").
void validate(const DynamicEqBandSettings& settings, double sampleRateHz);

}  // namespace torvelina::audio
