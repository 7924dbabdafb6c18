// Summed responses, log sampling, the maximum boost and the preamp rule.

#include "app/features/eq/domain/parametric_eq_response.h"
#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/core/utils/value_errors.h"

#include <gtest/gtest.h>

#include "eq/parametric_test_bands.h"

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::audio;
using namespace torvelina::eq;

using eq_testing::peak;

// Checks the combined curve of a list of bands: the sum in dB at one frequency, its sampling over
// a logarithmic range, its highest boost and the preamp gain that makes room for that boost. Each
// result builds on the one before, from the sum to the maximum to the preamp. A band that is
// switched off adds nothing, so the 9 dB one here leaves 6 - 2 = 4.
TEST(ParametricEqResponse, SumsTheEnabledBandsInDb) {
    const QList<ParametricEqBand> bands = {peak(1000.0, 6.0), peak(1000.0, -2.0),
                                           peak(1000.0, 9.0, 1.0, false)};
    EXPECT_NEAR(ParametricEqResponse::gainDbAt(bands, 1000.0, 48000.0), 4.0, 1e-9);
    EXPECT_EQ(ParametricEqResponse::gainDbAt({}, 1000.0, 48000.0), 0.0);
}

TEST(ParametricEqResponse, LogSamplingEndsAndRefusals) {
    const auto two = ParametricEqResponse::sampleLogarithmic({}, 2, 48000.0);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].frequencyHz, 20.0);
    EXPECT_EQ(two[1].frequencyHz, 20000.0);
    // The last point is the lower of 20000 Hz and 0.49 of the rate: 0.49 * 8000 = 3920, while
    // 44100 would allow 21609 and so stays at 20000.
    const auto low = ParametricEqResponse::sampleLogarithmic({}, 3, 8000.0);
    EXPECT_EQ(low.last().frequencyHz, 3920.0);
    const auto cd = ParametricEqResponse::sampleLogarithmic({}, 3, 44100.0);
    EXPECT_EQ(cd.last().frequencyHz, 20000.0);
    try {
        (void)ParametricEqResponse::sampleLogarithmic({}, 1, 48000.0);
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument (pointCount): 1");
    }
    EXPECT_THROW((void)ParametricEqResponse::sampleLogarithmic({}, 1, 0.0), ArgumentError);
    try {
        (void)ParametricEqResponse::sampleLogarithmic({}, 1, std::nan(""));
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        // Both arguments are bad in this call, so the name carried by the error tells which check
        // ran first.
        EXPECT_EQ(e.name(), QStringLiteral("sampleRate"));  // the rate is checked first
    }
}

TEST(ParametricEqResponse, MaximumBoostIsNeverNegativeAndFindsNarrowPeaks) {
    EXPECT_EQ(ParametricEqResponse::maximumBoostDb({}, 48000.0), 0.0);
    EXPECT_EQ(ParametricEqResponse::maximumBoostDb({peak(1000.0, 6.0, 1.0, false)}, 48000.0), 0.0);
    // Cuts alone leave the curve below zero, and the result is held at 0.
    EXPECT_EQ(ParametricEqResponse::maximumBoostDb({peak(1000.0, -6.0), peak(100.0, -3.0)}, 48000.0), 0.0);
    // A very narrow peak falls between the 1024 sample points; its own frequency is looked at.
    EXPECT_NEAR(ParametricEqResponse::maximumBoostDb({peak(1234.5, 6.0, 18.0)}, 48000.0), 6.0, 1e-9);
    // The preamp is the negated boost with 0.5 dB of headroom on top, -(6 + 0.5).
    EXPECT_NEAR(ParametricEqResponse::recommendedPreampDb({peak(1000.0, 6.0)}, 48000.0), -6.5, 1e-9);
    // Without any boost the headroom is dropped too, giving 0 and not -0.5.
    EXPECT_EQ(ParametricEqResponse::recommendedPreampDb({peak(1000.0, -6.0)}, 48000.0), 0.0);
}

TEST(ParametricEqResponse, DesignedOnceGivesTheSameValuesAsDesigningPerFrequency) {
    const QList<ParametricEqBand> bands = {peak(60.0, 4.0, 0.7),
                                           peak(3000.0, -5.0, 2.0),
                                           {ParametricEqFilterType::highShelf, 8000.0, 3.0, 1.0, 0.6, true}};
    const DesignedEqResponse designed(bands, 44100.0);
    for (double f : {20.0, 61.0, 999.0, 3000.0, 15000.0}) {
        // Adds in list order, because floating-point sums depend on it and the comparison below is
        // exact.
        double sum = 0.0;
        for (const ParametricEqBand& band : bands)
            sum += ParametricEqDesigner::design(band, 44100.0).value().magnitudeDb(f, 44100.0);
        EXPECT_EQ(designed.gainDbAt(f), sum) << f;
    }
}

}  // namespace
