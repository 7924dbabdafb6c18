#pragma once
// The dynamic-EQ band as it crosses the engine channel (the map `dynamic`): its sixteen values,
// the defaults of a freshly made record (what the native engine holds before any configuration
// arrives) and the range of each value. The application checks the ranges before it sends; the
// engine checks the same table when it builds a band.

#include "platform/base/setting_range.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace torvelina {

enum class DynamicEqThresholdMode { fixed, adaptive };

// The name a threshold mode travels under.
constexpr std::string_view dynamicEqThresholdModeName(DynamicEqThresholdMode mode) {
    return mode == DynamicEqThresholdMode::fixed ? "fixed" : "adaptive";
}
// The mode a name stands for, or none for any other text (the names are case-sensitive).
constexpr std::optional<DynamicEqThresholdMode> dynamicEqThresholdModeNamed(std::string_view name) {
    if (name == "fixed") return DynamicEqThresholdMode::fixed;
    if (name == "adaptive") return DynamicEqThresholdMode::adaptive;
    return std::nullopt;
}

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

// The highest band centre a rate carries: just below its Nyquist frequency, and never below 10 Hz.
inline double highestBandFrequencyHz(double sampleRateHz) noexcept {
    return std::max(10.0, 0.49 * sampleRateHz);
}

// The ranges in the order they are checked: the sample rate first, then the numeric fields in
// their order. The band centre's upper bound follows the rate (see dynamicEqBandChecks).
inline constexpr SettingRange kDynamicEqSampleRateRange{"sampleRate", 8000.0, 768000.0};

struct DynamicEqFieldRange {
    SettingRange range;
    double DynamicEqBandSettings::*field;
};

inline constexpr std::array<DynamicEqFieldRange, 14> kDynamicEqFieldRanges{{
    {{"frequencyHz", 10.0, 10.0}, &DynamicEqBandSettings::frequencyHz},
    {{"quality", 0.1, 18.0}, &DynamicEqBandSettings::quality},
    {{"detectorQuality", 0.1, 18.0}, &DynamicEqBandSettings::detectorQuality},
    {{"maximumCutDb", 0.0, 6.0}, &DynamicEqBandSettings::maximumCutDb},
    {{"fixedThresholdDb", -120.0, 0.0}, &DynamicEqBandSettings::fixedThresholdDb},
    {{"adaptiveOffsetDb", 0.0, 30.0}, &DynamicEqBandSettings::adaptiveOffsetDb},
    {{"ratio", 1.0, 20.0}, &DynamicEqBandSettings::ratio},
    {{"kneeDb", 0.0, 24.0}, &DynamicEqBandSettings::kneeDb},
    {{"detectorAttackMs", 0.1, 500.0}, &DynamicEqBandSettings::detectorAttackMs},
    {{"detectorReleaseMs", 1.0, 5000.0}, &DynamicEqBandSettings::detectorReleaseMs},
    {{"gainAttackMs", 0.1, 500.0}, &DynamicEqBandSettings::gainAttackMs},
    {{"gainReleaseMs", 1.0, 5000.0}, &DynamicEqBandSettings::gainReleaseMs},
    {{"learningMs", 0.0, 10000.0}, &DynamicEqBandSettings::learningMs},
    {{"baselineTrackingMs", 100.0, 60000.0}, &DynamicEqBandSettings::baselineTrackingMs},
}};

// On the channel the numbers travel in the table's order under their names, after `enabled`, with
// `thresholdMode` (as its name) just before this one.
inline constexpr double DynamicEqBandSettings::*kThresholdModeTravelsBefore =
    &DynamicEqBandSettings::fixedThresholdDb;

// Every value of `settings` with the range it is checked against at `sampleRateHz`, in check
// order. The band centre may reach 0.49 of the rate, and never less than 10 Hz.
inline std::array<OutOfRange, 15> dynamicEqBandChecks(const DynamicEqBandSettings& settings,
                                                      double sampleRateHz) {
    std::array<OutOfRange, 15> checks{};
    checks[0] = {kDynamicEqSampleRateRange, sampleRateHz};
    for (std::size_t i = 0; i < kDynamicEqFieldRanges.size(); ++i) {
        SettingRange range = kDynamicEqFieldRanges[i].range;
        if (kDynamicEqFieldRanges[i].field == &DynamicEqBandSettings::frequencyHz)
            range.high = highestBandFrequencyHz(sampleRateHz);
        checks[i + 1] = {range, settings.*kDynamicEqFieldRanges[i].field};
    }
    return checks;
}

// The first value out of range at `sampleRateHz`, or none.
inline std::optional<OutOfRange> firstDynamicEqBandRangeError(const DynamicEqBandSettings& settings,
                                                              double sampleRateHz) {
    return firstOutOfRange(dynamicEqBandChecks(settings, sampleRateHz));
}

}  // namespace torvelina
