#pragma once
// The wideband compressor as it crosses the engine channel (the map `compressor`): its seven
// values, their defaults (off, and gentle when switched on) and the range of each value, checked
// by the native engine when it builds the compressor.

#include "platform/base/setting_range.h"

#include <array>
#include <optional>

namespace torvelina {

struct WidebandCompressorSettings {
    bool enabled = false;
    double thresholdDbfs = -12.0;
    double ratio = 1.35;
    double kneeDb = 8.0;
    double attackMs = 60.0;
    double releaseMs = 300.0;
    double maximumReductionDb = 3.0;

    bool operator==(const WidebandCompressorSettings&) const = default;
};

inline constexpr SettingRange kCompressorSampleRateRange{"sampleRate", 8000.0, 768000.0};

struct CompressorFieldRange {
    SettingRange range;
    double WidebandCompressorSettings::*field;
};

// In check order, after the sample rate.
inline constexpr std::array<CompressorFieldRange, 6> kCompressorFieldRanges{{
    {{"thresholdDbfs", -60.0, 0.0}, &WidebandCompressorSettings::thresholdDbfs},
    {{"ratio", 1.0, 20.0}, &WidebandCompressorSettings::ratio},
    {{"kneeDb", 0.0, 24.0}, &WidebandCompressorSettings::kneeDb},
    {{"attackMs", 0.1, 2000.0}, &WidebandCompressorSettings::attackMs},
    {{"releaseMs", 5.0, 10000.0}, &WidebandCompressorSettings::releaseMs},
    {{"maximumReductionDb", 0.0, 12.0}, &WidebandCompressorSettings::maximumReductionDb},
}};

// The first value out of range at `sampleRateHz` (the rate first, then the fields), or none.
inline std::optional<OutOfRange> firstCompressorRangeError(const WidebandCompressorSettings& settings,
                                                           double sampleRateHz) {
    std::array<OutOfRange, 7> checks{};
    checks[0] = {kCompressorSampleRateRange, sampleRateHz};
    for (std::size_t i = 0; i < kCompressorFieldRanges.size(); ++i)
        checks[i + 1] = {kCompressorFieldRanges[i].range, settings.*kCompressorFieldRanges[i].field};
    return firstOutOfRange(checks);
}

}  // namespace torvelina
