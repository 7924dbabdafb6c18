#include "host/engine/dsp/knee_gain.h"

#include "host/engine/dsp/biquad_section.h"
#include "host/engine/dsp/decibels.h"
#include "host/engine/dsp/dsp_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvelina::dsp {
namespace {

struct KneeCase {
    double overDb;
    double ratio;
    double kneeDb;
    double gainDb;
};

class KneeGain : public ::testing::TestWithParam<KneeCase> {};

TEST_P(KneeGain, ComputesTheReduction) {
    const KneeCase p = GetParam();
    EXPECT_NEAR(kneeGainDb(p.overDb, p.ratio, p.kneeDb), p.gainDb, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KneeGain,
    ::testing::Values(KneeCase{6.0, 4.0, 0.0, -4.5},        // hard knee: −over · (1 − 1/R)
                      KneeCase{0.0, 4.0, 0.0, 0.0},         // at the threshold nothing yet
                      KneeCase{-3.0, 4.0, 0.0, 0.0},        // below it never
                      KneeCase{16.99, 4.0, 0.0, -12.7425},  // full-scale sine over −20 dBFS
                      KneeCase{-4.0, 2.0, 8.0, 0.0},        // soft knee: at −W/2 still 0
                      KneeCase{0.0, 2.0, 8.0, -0.5},        // at the threshold: slope · 4² / 16 = slope
                      KneeCase{4.0, 2.0, 8.0, -2.0},        // at +W/2 the straight line again
                      KneeCase{2.0, 2.0, 8.0, -0.5 * 36.0 / 16.0},
                      KneeCase{10.0, 1.0, 6.0, 0.0}));  // ratio 1 never cuts

TEST(DspMath, ConversionsAndCoefficients) {
    EXPECT_NEAR(dbToLinear(-1.0), 0.891251, 1e-6);
    EXPECT_NEAR(linearToDb(0.5), -6.0206, 1e-4);
    EXPECT_NEAR(powerToDb(0.5), -3.0103, 1e-4);
    EXPECT_DOUBLE_EQ(smoothingCoefficient(100.0, 48000.0), std::exp(-1.0 / 4800.0));
    EXPECT_EQ(nearestInteger(2.5), 3);
    EXPECT_EQ(nearestInteger(-2.5), -3);
    EXPECT_EQ(nearestInteger(1214.69), 1215);
    EXPECT_TRUE(isFiniteWithin(0.0, 0.0, 1.0));
    EXPECT_TRUE(isFiniteWithin(1.0, 0.0, 1.0));
    EXPECT_FALSE(isFiniteWithin(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0));
    EXPECT_FALSE(isFiniteWithin(std::numeric_limits<double>::infinity(), 0.0, INFINITY));
    EXPECT_EQ(finiteOrZero(std::numeric_limits<float>::quiet_NaN()), 0.0);
    EXPECT_EQ(finiteOrZero(-0.25f), -0.25);
}

}  // namespace
}  // namespace torvelina::dsp

namespace torvelina::dsp {
namespace {

struct SettleCase {
    BiquadState in;
    BiquadState out;
};

TEST(BiquadState, SettlesTinyAndNonFiniteValuesAtTheEndOfABlock) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const SettleCase cases[] = {
        {{0.25, -1e-3}, {0.25, -1e-3}},  // audible state is kept as it is
        {{1e-31, -2e-300}, {0.0, 0.0}},  // decayed to nothing
        {{5e-320, 0.5}, {0.0, 0.5}},     // subnormal
        {{nan, 0.5}, {0.0, 0.0}},        // a NaN went through: start afresh
        {{0.5, -inf}, {0.0, 0.0}},
    };
    for (const SettleCase& c : cases) {
        const BiquadState got = settledState(c.in);
        EXPECT_EQ(got.s1, c.out.s1);
        EXPECT_EQ(got.s2, c.out.s2);
    }
    EXPECT_EQ(zeroBelow(1e-31, 1e-30), 0.0);
    EXPECT_EQ(zeroBelow(-2e-30, 1e-30), -2e-30);
}

}  // namespace
}  // namespace torvelina::dsp
