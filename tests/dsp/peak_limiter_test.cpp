/*
 * Checks a stereo peak limiter whose whole visible state is one linear gain. A frame above the
 * ceiling pulls that gain down at once, and quieter frames let it climb back towards 1
 * exponentially. The tests follow this path from the derived constants through reduction,
 * recovery, bypass and reset, reading the gain between process calls. A table of refused settings
 * then fixes the ranges and the order in which create checks them.
 */
#include "host/engine/dsp/peak_limiter.h"

#include "support/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace torvelina::dsp {
namespace {

using testing::inf;
using testing::nan;

PeakLimiter makeLimiter(double ceilingDbfs, double releaseMs, double rateHz = 48000.0, bool enabled = true) {
    auto built = PeakLimiter::create({enabled, ceilingDbfs, releaseMs}, rateHz);
    EXPECT_TRUE(built.ok());
    return std::move(built).value();
}

TEST(PeakLimiter, DerivesCeilingAndReleaseCoefficient) {
    // -1 dBFS is 10^(-1/20) = 0.891251. At 48 kHz a release of 100 ms is 4,800 frames, hence
    // exp(-1/4800) per frame.
    const PeakLimiter limiter = makeLimiter(-1.0, 100.0);
    EXPECT_NEAR(limiter.ceilingLinear(), 0.891251, 1e-6);
    EXPECT_NEAR(limiter.releaseCoefficient(), 0.9997917, 1e-7);
    EXPECT_DOUBLE_EQ(limiter.releaseCoefficient(), std::exp(-1.0 / 4800.0));
    EXPECT_EQ(limiter.gain(), 1.0);
    EXPECT_EQ(limiter.gainReductionDb(), 0.0);
}

TEST(PeakLimiter, FullScaleFrameIsBroughtToTheCeilingOnThatVeryFrame) {
    // Both channels share one gain, set by the louder sample: 1.0 needs 0.891251, so the right
    // sample goes from -0.5 to about -0.4456 although it was below the ceiling. This keeps the
    // stereo balance.
    PeakLimiter limiter = makeLimiter(-1.0, 100.0);
    std::vector<float> block{1.0f, -0.5f};
    limiter.process(block.data(), 1);
    EXPECT_NEAR(limiter.gain(), 0.891251, 1e-6);
    EXPECT_FLOAT_EQ(block[0], static_cast<float>(limiter.ceilingLinear()));
    EXPECT_FLOAT_EQ(block[1], static_cast<float>(-0.5 * limiter.ceilingLinear()));
    EXPECT_NEAR(limiter.gainReductionDb(), -1.0, 1e-9);
}

TEST(PeakLimiter, PeakExactlyAtTheCeilingIsNotReduced) {
    PeakLimiter limiter = makeLimiter(0.0, 100.0);
    std::vector<float> block{1.0f, -1.0f, -1.0f, 0.25f};
    const auto original = block;
    limiter.process(block.data(), 2);
    EXPECT_EQ(block, original);
    EXPECT_EQ(limiter.gain(), 1.0);
}

TEST(PeakLimiter, RecoversExponentiallyAfterTheSignalDrops) {
    PeakLimiter limiter = makeLimiter(-1.0, 100.0);
    std::vector<float> block{1.0f, 1.0f};
    limiter.process(block.data(), 1);
    const double g0 = limiter.gain();

    const std::size_t quietFrames = 1000;
    std::vector<float> quiet(quietFrames * 2, 0.01f);
    limiter.process(quiet.data(), quietFrames);
    // The distance to unity shrinks by the release coefficient on each frame. It starts at 0.1087,
    // and after 1,000 frames exp(-1000/4800) = 0.812 of it is left, so the gain is about 0.912.
    // The quiet level of 0.01 is far below the ceiling and does not hold the gain back.
    const double expected = 1.0 - (1.0 - g0) * std::pow(limiter.releaseCoefficient(), quietFrames);
    EXPECT_NEAR(limiter.gain(), expected, 1e-12);
    // The last sample carries the final gain, which means the gain is updated before it is applied
    // to a frame.
    EXPECT_FLOAT_EQ(quiet.back(), static_cast<float>(0.01f * expected));
}

TEST(PeakLimiter, GainNeverRisesAboveWhatTheNextFrameAllows) {
    PeakLimiter limiter = makeLimiter(-6.0, 10.0);
    // A cycle of 997 Hz is not a whole number of frames at 48 kHz, so the samples meet the crests
    // at varying phases. The factor of 1 + 1e-6 below allows for float rounding.
    const auto input = testing::stereoSine(997.0, 48000.0, 4800, 1.0);
    auto output = input;
    limiter.process(output.data(), 4800);
    EXPECT_LE(testing::peakOf(output), static_cast<float>(limiter.ceilingLinear()) * (1.0f + 1e-6f));
    EXPECT_LT(limiter.gainReductionDb(), 0.0);
}

TEST(PeakLimiter, DisabledLimiterLeavesTheBlockAndReportsZero) {
    PeakLimiter limiter = makeLimiter(-6.0, 100.0, 48000.0, false);
    std::vector<float> block{1.0f, -2.0f, 0.9f, 3.0f};
    const auto original = block;
    limiter.process(block.data(), 2);
    EXPECT_EQ(block, original);
    EXPECT_EQ(limiter.gainReductionDb(), 0.0);
}

TEST(PeakLimiter, ResetReturnsToUnityGain) {
    // The longest permitted release would keep the gain near -12 dB for a long time, so a return
    // to exactly 1 must come from reset.
    PeakLimiter limiter = makeLimiter(-12.0, 2000.0);
    std::vector<float> block{1.0f, 1.0f};
    limiter.process(block.data(), 1);
    EXPECT_NEAR(limiter.gainReductionDb(), -12.0, 1e-9);
    limiter.reset();
    EXPECT_EQ(limiter.gain(), 1.0);
    EXPECT_EQ(limiter.gainReductionDb(), 0.0);
}

TEST(PeakLimiter, AbsentBlockIsIgnored) {
    PeakLimiter limiter = makeLimiter(-1.0, 100.0);
    limiter.process(nullptr, 16);
    EXPECT_EQ(limiter.gain(), 1.0);
}

struct BadLimiter {
    double rateHz;
    double ceilingDbfs;
    double releaseMs;
    const char* text;
};

class PeakLimiterRangeChecks : public ::testing::TestWithParam<BadLimiter> {};

// The exact text is compared, so a case fails if a different check answers first.
TEST_P(PeakLimiterRangeChecks, RefusesWithItsText) {
    const BadLimiter p = GetParam();
    auto built = PeakLimiter::create({true, p.ceilingDbfs, p.releaseMs}, p.rateHz);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.errorMessage(), p.text);
}

constexpr const char* limiterRateText = "Peak limiter sample rate is invalid.";
constexpr const char* limiterCeilingText = "Peak limiter ceiling is outside [-12, 0].";
constexpr const char* limiterReleaseText = "Peak limiter release is outside [10, 2000] ms.";

// Cases with two bad values fix the order: rate, then ceiling, then release. NaN compares false
// with both bounds, so a check must ask whether the value is inside the range, not whether it is
// outside.
INSTANTIATE_TEST_SUITE_P(Table, PeakLimiterRangeChecks,
                         ::testing::Values(BadLimiter{7999.0, -1.0, 100.0, limiterRateText},
                                           BadLimiter{768001.0, -1.0, 100.0, limiterRateText},
                                           BadLimiter{nan, -1.0, 100.0, limiterRateText},
                                           BadLimiter{inf, -1.0, 100.0, limiterRateText},
                                           // the rate is checked before anything else
                                           BadLimiter{0.0, 5.0, 1.0, limiterRateText},
                                           BadLimiter{48000.0, -12.01, 100.0, limiterCeilingText},
                                           BadLimiter{48000.0, 0.01, 100.0, limiterCeilingText},
                                           BadLimiter{48000.0, nan, 100.0, limiterCeilingText},
                                           BadLimiter{48000.0, 1.0, 1.0, limiterCeilingText},
                                           BadLimiter{48000.0, -1.0, 9.99, limiterReleaseText},
                                           BadLimiter{48000.0, -1.0, 2000.5, limiterReleaseText},
                                           BadLimiter{48000.0, -1.0, -inf, limiterReleaseText}));

// The bounds themselves are valid. Together with the refused 7999 and 768001 Hz this pins the rate
// range as 8000 to 768000 Hz inclusive.
TEST(PeakLimiter, AcceptsTheEdgesOfEveryRange) {
    for (const PeakLimiterSettings s :
         {PeakLimiterSettings{true, -12.0, 10.0}, PeakLimiterSettings{true, 0.0, 2000.0}}) {
        for (double rate : {8000.0, 768000.0}) {
            EXPECT_TRUE(PeakLimiter::create(s, rate).ok());
        }
    }
}

}  // namespace
}  // namespace torvelina::dsp
