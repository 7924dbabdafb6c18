// The ranges both sides of the engine channel check the dynamic-EQ band and the compressor
// against: one table, its order, its bounds and how the rate bounds the band centre.

#include "platform/base/dynamic_eq_band_settings.h"
#include "platform/base/wideband_compressor_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace torvelina {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

std::string firstOutsideName(const DynamicEqBandSettings& settings, double sampleRateHz) {
    const auto outside = firstDynamicEqBandRangeError(settings, sampleRateHz);
    return outside ? std::string(outside->range.name) : std::string();
}

TEST(DynamicEqBandRanges, EveryValueAtABoundPasses) {
    DynamicEqBandSettings s;
    s.quality = 0.1;
    s.detectorQuality = 18.0;
    s.maximumCutDb = 0.0;
    s.fixedThresholdDb = -120.0;
    s.adaptiveOffsetDb = 30.0;
    s.ratio = 1.0;
    s.kneeDb = 24.0;
    s.detectorAttackMs = 0.1;
    s.gainAttackMs = 0.1;
    s.detectorReleaseMs = 5000.0;
    s.gainReleaseMs = 5000.0;
    s.learningMs = 0.0;
    s.baselineTrackingMs = 100.0;
    EXPECT_FALSE(firstDynamicEqBandRangeError(s, 48000.0));
}

TEST(DynamicEqBandRanges, TheBandCentreMayReachFortyNinePercentOfTheRate) {
    DynamicEqBandSettings s;
    s.frequencyHz = 23520.0;
    EXPECT_FALSE(firstDynamicEqBandRangeError(s, 48000.0));
    const auto outside = firstDynamicEqBandRangeError(s, 44100.0);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->range.name, "frequencyHz");
    EXPECT_DOUBLE_EQ(outside->range.high, 21609.0);
    EXPECT_EQ(outside->value, 23520.0);
}

TEST(DynamicEqBandRanges, ANanFailsNamingItsFieldAndTheRateIsCheckedFirst) {
    for (const DynamicEqFieldRange& row : kDynamicEqFieldRanges) {
        DynamicEqBandSettings s;
        s.*row.field = kNan;
        EXPECT_EQ(firstOutsideName(s, 48000.0), row.range.name);
        EXPECT_EQ(firstOutsideName(s, 4000.0), "sampleRate") << row.range.name;
    }
}

TEST(DynamicEqBandRanges, ThresholdModesTravelUnderTheirNamesOnly) {
    for (DynamicEqThresholdMode mode : {DynamicEqThresholdMode::fixed, DynamicEqThresholdMode::adaptive})
        EXPECT_EQ(dynamicEqThresholdModeNamed(dynamicEqThresholdModeName(mode)), mode);
    EXPECT_FALSE(dynamicEqThresholdModeNamed("Adaptive"));
    EXPECT_FALSE(dynamicEqThresholdModeNamed(""));
}

TEST(CompressorRanges, TheRateComesFirstThenTheFieldsInOrder) {
    WidebandCompressorSettings s;
    EXPECT_FALSE(firstCompressorRangeError(s, 48000.0));
    s.ratio = 0.5;
    s.releaseMs = 1.0;
    EXPECT_EQ(firstCompressorRangeError(s, 48000.0)->range.name, "ratio");
    EXPECT_EQ(firstCompressorRangeError(s, 7999.0)->range.name, "sampleRate");
    s.ratio = 20.0;
    EXPECT_EQ(firstCompressorRangeError(s, 48000.0)->range.name, "releaseMs");
}

TEST(SettingNames, TheEngineWritesThemInSnakeCase) {
    EXPECT_EQ(snakeCaseName("frequencyHz"), "frequency_hz");
    EXPECT_EQ(snakeCaseName("baselineTrackingMs"), "baseline_tracking_ms");
    EXPECT_EQ(snakeCaseName("ratio"), "ratio");
}

}  // namespace
}  // namespace torvelina
