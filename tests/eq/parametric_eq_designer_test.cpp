// The designer's reference coefficients, its clamps and the identity; section magnitudes.

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/core/utils/value_errors.h"

#include <gtest/gtest.h>

#include "eq/parametric_test_bands.h"

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::audio;

using eq_testing::peak;

// Checks the filter design from band to coefficients, and from coefficients back to a gain in dB.
// Most tests design a band at a sample rate, then compare the coefficients with fixed numbers,
// with another design or with the gain they yield at chosen frequencies. Errors take two routes:
// an unusable sample rate throws, while a band with a NaN field comes back as a failed result.
// Here the reference values are already divided by a0, so b0 is (1 + 0.065263 * 1.412538) / (1 +
// 0.065263 / 1.412538) = 1.043953.
TEST(ParametricEqDesigner, ReferencePeakCoefficients) {
    const BiquadCoefficients c = ParametricEqDesigner::design(peak(1000.0, 6.0), 48000.0).value();
    EXPECT_NEAR(c.b0, 1.043953, 1e-6);
    EXPECT_NEAR(c.b1, -1.895320, 1e-6);
    EXPECT_NEAR(c.b2, 0.867722, 1e-6);
    EXPECT_EQ(c.a1, c.b1);
    EXPECT_NEAR(c.a2, 0.911675, 1e-6);
    EXPECT_NEAR(c.magnitudeDb(1000.0, 48000.0), 6.0, 1e-9);
}

// The corner sits at half the gain in dB, 4.5 of 9 and -3 of -6, to within rounding. The looser
// 0.01 is for frequencies that only approach a plateau, whereas 24000 Hz is half the sample rate,
// where the high shelf reaches its full gain.
TEST(ParametricEqDesigner, ShelvesReachTheirGainAndHalfOfItAtTheCorner) {
    const ParametricEqBand low{ParametricEqFilterType::lowShelf, 200.0, 9.0, 1.0, 1.0, true};
    const BiquadCoefficients l = ParametricEqDesigner::design(low, 48000.0).value();
    EXPECT_NEAR(l.magnitudeDb(10.0, 48000.0), 9.0, 0.01);
    EXPECT_NEAR(l.magnitudeDb(200.0, 48000.0), 4.5, 1e-9);
    EXPECT_NEAR(l.magnitudeDb(20000.0, 48000.0), 0.0, 0.01);
    const ParametricEqBand high{ParametricEqFilterType::highShelf, 5000.0, -6.0, 1.0, 0.5, true};
    const BiquadCoefficients h = ParametricEqDesigner::design(high, 48000.0).value();
    EXPECT_NEAR(h.magnitudeDb(24000.0, 48000.0), -6.0, 1e-9);
    EXPECT_NEAR(h.magnitudeDb(5000.0, 48000.0), -3.0, 1e-9);
    EXPECT_NEAR(h.magnitudeDb(20.0, 48000.0), 0.0, 0.01);
}

// Whether a band does anything is decided before the rate is looked at, so a rate of zero or NaN
// is accepted for a band that is off or whose gain is practically zero, such as 5e-10 dB.
TEST(ParametricEqDesigner, DisabledOrSilentBandsAreTheIdentityEvenAtRateZero) {
    ParametricEqBand off = peak(1000.0, 6.0);
    off.enabled = false;
    EXPECT_EQ(ParametricEqDesigner::design(off, 0.0), BiquadCoefficients::identity());
    EXPECT_EQ(ParametricEqDesigner::design(peak(1000.0, 5e-10), 0.0), BiquadCoefficients::identity());
    EXPECT_EQ(ParametricEqDesigner::design(peak(1000.0, 0.0), std::nan("")), BiquadCoefficients::identity());
    try {
        (void)ParametricEqDesigner::design(peak(1000.0, 3.0), 0.0);
        // Reached only when nothing was thrown; without it a design that returned normally would
        // pass unnoticed.
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument (sampleRate): 0.0");
    }
    EXPECT_THROW((void)ParametricEqDesigner::design(peak(1000.0, 3.0), -INFINITY), ArgumentError);
}

TEST(ParametricEqDesigner, ABandWithANaNFieldFailsItsNormalization) {
    struct Row {
        ParametricEqFilterType type;
        double ParametricEqBand::*field;
    };
    // The slope row needs a shelf, because a peak has no slope. The gain row also shows that NaN
    // is not mistaken for a silent band and turned into the identity.
    for (const Row& row : {Row{ParametricEqFilterType::peak, &ParametricEqBand::frequencyHz},
                           Row{ParametricEqFilterType::peak, &ParametricEqBand::gainDb},
                           Row{ParametricEqFilterType::peak, &ParametricEqBand::quality},
                           Row{ParametricEqFilterType::highShelf, &ParametricEqBand::shelfSlope}}) {
        ParametricEqBand band{row.type, 1000.0, 6.0, 1.0, 1.0, true};
        band.*row.field = std::nan("");
        const Result<BiquadCoefficients> designed = ParametricEqDesigner::design(band, 48000.0);
        // Stops here on success, since the error message is meaningful only for a failed result.
        ASSERT_FALSE(designed.ok());
        EXPECT_EQ(designed.errorMessage(), "Bad state: Invalid biquad normalization coefficient");
    }
}

TEST(ParametricEqDesigner, ParametersAreClamped) {
    // A clamp is proved by designing the out-of-range band and the band at the limit and requiring
    // equal coefficients.
    const auto same = [](const ParametricEqBand& a, const ParametricEqBand& b, double fs) {
        EXPECT_EQ(ParametricEqDesigner::design(a, fs), ParametricEqDesigner::design(b, fs));
    };
    same(peak(30000.0, 3.0), peak(21609.0, 3.0), 44100.0);  // 0.49 fs
    same(peak(5.0, 3.0), peak(10.0, 3.0), 44100.0);
    same(peak(1000.0, 3.0, 0.0), peak(1000.0, 3.0, 0.1), 48000.0);
    same(peak(1000.0, 30.0), peak(1000.0, 24.0), 48000.0);
    same({ParametricEqFilterType::lowShelf, 100.0, 6.0, 1.0, 2.0, true},
         {ParametricEqFilterType::lowShelf, 100.0, 6.0, 1.0, 1.0, true}, 48000.0);
    // 0.49 * 10 is 4.9, below the 10 Hz floor, so the upper limit is raised to 10 and both bands
    // land there.
    same(peak(100.0, 3.0), peak(10.0, 3.0), 10.0);  // max(10, 0.49 fs) at a tiny rate
}

TEST(BiquadCoefficients, MagnitudeOfTheIdentityAndAboveNyquist) {
    for (double f : {0.0, 20.0, 1000.0, 24000.0, 96000.0})
        EXPECT_EQ(BiquadCoefficients::identity().magnitudeDb(f, 48000.0), 0.0);
    const BiquadCoefficients c = ParametricEqDesigner::design(peak(10000.0, 6.0), 48000.0).value();
    EXPECT_EQ(c.magnitudeDb(30000.0, 48000.0), c.magnitudeDb(24000.0, 48000.0));
    // A zero of the response stays finite.
    const BiquadCoefficients notch{0.5, 0.0, 0.5, 0.0, 0.0};  // zero at fs/4
    // The response is exactly zero at 12000 Hz, whose logarithm would be minus infinity; -240 dB
    // corresponds to an amplitude of 1e-12.
    EXPECT_NEAR(notch.magnitudeDb(12000.0, 48000.0), -240.0, 1e-6);
}

}  // namespace
