// What both sides of the engine channel read from the one range table of the dynamic-EQ band and
// the compressor: the order of the checks, the threshold mode's names and the compressor's ranges.

#include "platform/base/dynamic_eq_band_settings.h"
#include "platform/base/wideband_compressor_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace torvelina {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Gives the name of the first field out of range, or an empty string when all are in range, so
// tests can compare plain strings.
std::string firstOutsideName(const DynamicEqBandSettings& settings, double sampleRateHz) {
    const auto outside = firstDynamicEqBandRangeError(settings, sampleRateHz);
    return outside ? std::string(outside->range.name) : std::string();
}

TEST(DynamicEqBandRanges, ANanFailsNamingItsFieldAndTheRateIsCheckedFirst) {
    for (const DynamicEqFieldRange& row : kDynamicEqFieldRanges) {
        DynamicEqBandSettings s;
        // NaN makes every ordered comparison false, so a check written as "below the minimum or
        // above the maximum" would let it through. Going over the table through its member
        // pointers covers each row, including ones added later.
        s.*row.field = kNan;
        EXPECT_EQ(firstOutsideName(s, 48000.0), row.range.name);
        // The field is still NaN here, yet the low rate is the one reported.
        EXPECT_EQ(firstOutsideName(s, 4000.0), "sampleRate") << row.range.name;
    }
}

TEST(DynamicEqBandRanges, ThresholdModesTravelUnderTheirNamesOnly) {
    for (DynamicEqThresholdMode mode : {DynamicEqThresholdMode::fixed, DynamicEqThresholdMode::adaptive})
        EXPECT_EQ(dynamicEqThresholdModeNamed(dynamicEqThresholdModeName(mode)), mode);
    // Names are matched by exact case, and an empty name gives no mode.
    EXPECT_FALSE(dynamicEqThresholdModeNamed("Adaptive"));
    EXPECT_FALSE(dynamicEqThresholdModeNamed(""));
}

TEST(CompressorRanges, TheRateComesFirstThenTheFieldsInOrder) {
    WidebandCompressorSettings s;
    EXPECT_FALSE(firstCompressorRangeError(s, 48000.0));
    // Two fields are wrong at once, so the answer shows the order: ratio first, and releaseMs once
    // ratio is back in range at 20.
    s.ratio = 0.5;
    s.releaseMs = 1.0;
    EXPECT_EQ(firstCompressorRangeError(s, 48000.0)->range.name, "ratio");
    // 7999 Hz is out of range and outranks both wrong fields.
    EXPECT_EQ(firstCompressorRangeError(s, 7999.0)->range.name, "sampleRate");
    s.ratio = 20.0;
    EXPECT_EQ(firstCompressorRangeError(s, 48000.0)->range.name, "releaseMs");
}

TEST(SettingNames, TheEngineWritesThemInSnakeCase) {
    // Each capital becomes an underscore and its small letter; a name without capitals stays as it
    // is.
    EXPECT_EQ(snakeCaseName("frequencyHz"), "frequency_hz");
    EXPECT_EQ(snakeCaseName("baselineTrackingMs"), "baseline_tracking_ms");
    EXPECT_EQ(snakeCaseName("ratio"), "ratio");
}

}  // namespace
}  // namespace torvelina
