/*
 * Checks a chain of second-order filter sections that works in place on interleaved stereo floats.
 * Some tests demand bit-exact results against a hand-written loop, a chain run section by section,
 * or a block cut in two. Others measure the level of a sine before and after a peaking section.
 * Each channel has its own filter state, which lives on between process calls until reset, so the
 * way a signal is split into blocks must not show in the output.
 */
#include "host/engine/dsp/biquad_cascade.h"

#include "support/rbj_sections.h"
#include "support/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace torvelina::dsp {
namespace {

using testing::peakingSection;
using testing::rmsDb;
using testing::stereoSine;

// A short block with odd values, both signs and a denormal, to catch any rounding.
std::vector<float> oddBlock() {
    // Fourteen values make seven stereo frames, with the left sample first in each pair.
    return {0.5f,  -0.25f, 1.0f / 3.0f, 0.7f,  -1.0f, 1.0f, 1e-39f,
            -3.5f, 0.125f, 0.0f,        -0.0f, 2.0f,  0.9f, -0.1f};
}

TEST(BiquadCascade, IdentitySectionLeavesTheBlockBitIdentical) {
    BiquadCascade cascade({BiquadSection{1.0, 0.0, 0.0, 0.0, 0.0}});
    auto block = oddBlock();
    const auto original = block;
    cascade.process(block.data(), block.size() / 2);
    EXPECT_EQ(block, original);
}

TEST(BiquadCascade, EmptyCascadeAndZeroFramesDoNothing) {
    auto block = oddBlock();
    const auto original = block;
    BiquadCascade empty;
    empty.process(block.data(), block.size() / 2);
    EXPECT_EQ(block, original);

    // This section would halve each sample, so an unchanged block proves that nothing ran. Zero
    // frames and a null block, even with a frame count of 7, both have to be accepted as no work.
    BiquadCascade halving({BiquadSection{0.5, 0.0, 0.0, 0.0, 0.0}});
    halving.process(block.data(), 0);
    halving.process(nullptr, 7);
    EXPECT_EQ(block, original);
}

TEST(BiquadCascade, RunsTransposedDirectFormTwoPerChannelInSixtyFourBits) {
    const BiquadSection c{0.3, -0.2, 0.1, -0.5, 0.25};
    auto block = oddBlock();
    std::vector<float> expected(block.size());
    for (std::size_t channel = 0; channel < 2; ++channel) {
        double s1 = 0.0;
        double s2 = 0.0;
        // Stepping by two keeps to one channel. The first left sample, 0.5, gives y = 0.15, s1 =
        // −0.1 + 0.075 = −0.025 and s2 = 0.05 − 0.0375 = 0.0125. The state stays in double and
        // only the output is rounded to float, so the cascade must do the same to match exactly.
        for (std::size_t i = channel; i < block.size(); i += 2) {
            const double x = block[i];
            const double y = c.b0 * x + s1;
            s1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            expected[i] = static_cast<float>(y);
        }
    }
    BiquadCascade cascade({c});
    cascade.process(block.data(), block.size() / 2);
    EXPECT_EQ(block, expected);
}

TEST(BiquadCascade, TwoSectionsEqualRunningEachOverTheWholeBlockInTurn) {
    const BiquadSection first = peakingSection(1000.0, 6.0, 1.0, 48000.0);
    const BiquadSection second = peakingSection(200.0, -4.0, 0.7, 48000.0);
    const auto input = stereoSine(440.0, 48000.0, 199, 0.8);

    auto together = input;
    BiquadCascade both({first, second});
    both.process(together.data(), 199);

    auto inTurn = input;
    BiquadCascade one({first});
    BiquadCascade two({second});
    // Here the first section's output is stored as floats before the second reads it. Exact
    // equality therefore ties the cascade to the same rounding between its sections; carrying
    // doubles across would generally change the last bits.
    one.process(inTurn.data(), 199);
    two.process(inTurn.data(), 199);
    EXPECT_EQ(together, inTurn);
}

TEST(BiquadCascade, StateCarriesAcrossBlocksAndResetClearsIt) {
    const BiquadSection c = peakingSection(1000.0, 6.0, 1.0, 48000.0);
    const auto input = stereoSine(1000.0, 48000.0, 256, 0.5);

    auto whole = input;
    BiquadCascade a({c});
    a.process(whole.data(), 256);

    auto split = input;
    BiquadCascade b({c});
    b.process(split.data(), 100);
    // The offset counts floats, not frames: 100 frames of two samples make 200, and the remaining
    // 156 frames complete the 256.
    b.process(split.data() + 200, 156);
    EXPECT_EQ(whole, split);

    auto again = input;
    b.reset();
    b.process(again.data(), 256);
    EXPECT_EQ(whole, again);
}

struct PeakingCase {
    double frequencyHz;
    double gainDb;
    double quality;
    double sampleRateHz;
};

class PeakingAtCentre : public ::testing::TestWithParam<PeakingCase> {};

TEST_P(PeakingAtCentre, GivesItsGainAtTheCentreFrequency) {
    const PeakingCase p = GetParam();
    const std::size_t frames = static_cast<std::size_t>(p.sampleRateHz);  // one second
    const auto input = stereoSine(p.frequencyHz, p.sampleRateHz, frames, 0.25);
    auto output = input;
    BiquadCascade cascade({peakingSection(p.frequencyHz, p.gainDb, p.quality, p.sampleRateHz)});
    cascade.process(output.data(), frames);
    // Skips the first half second, in which the filter is still settling. The test frequencies all
    // fit a whole number of cycles into the remaining half, 30 for 60 Hz, so a partial cycle does
    // not skew the level.
    const std::size_t settled = frames / 2;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        EXPECT_NEAR(rmsDb(output, channel, settled) - rmsDb(input, channel, settled), p.gainDb, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, PeakingAtCentre,
                         ::testing::Values(PeakingCase{1000.0, 6.0, 1.0, 48000.0},
                                           PeakingCase{100.0, -9.0, 2.0, 44100.0},
                                           PeakingCase{8000.0, 3.5, 0.7, 96000.0},
                                           PeakingCase{60.0, 12.0, 0.5, 192000.0}));

TEST(BiquadCascade, PeakingSectionLeavesFrequenciesFarAwayAlone) {
    const auto input = stereoSine(50.0, 48000.0, 48000, 0.25);
    auto output = input;
    BiquadCascade cascade({peakingSection(8000.0, 9.0, 1.0, 48000.0)});
    cascade.process(output.data(), 48000);
    EXPECT_NEAR(rmsDb(output, 0, 24000) - rmsDb(input, 0, 24000), 0.0, 0.05);
}

}  // namespace
}  // namespace torvelina::dsp

namespace torvelina::dsp {
namespace {

// Feedback would keep a NaN circulating in the filter state for good, so the state has to start
// afresh by the next block. Index 20 is the left sample of frame 10 and index 41 the right sample
// of frame 20, so both channels are hit. Two sections are used because the second one receives the
// bad values from the first.
TEST(BiquadCascade, NonFiniteSampleDoesNotSpoilLaterBlocks) {
    const BiquadSection c = testing::peakingSection(1000.0, 6.0, 1.0, 48000.0);
    BiquadCascade cascade({c, c});
    auto spoiled = testing::stereoSine(1000.0, 48000.0, 64, 0.5);
    spoiled[20] = std::numeric_limits<float>::quiet_NaN();
    spoiled[41] = std::numeric_limits<float>::infinity();
    cascade.process(spoiled.data(), 64);
    EXPECT_TRUE(std::isnan(spoiled[20]));  // passed on, not repaired

    auto next = testing::stereoSine(1000.0, 48000.0, 64, 0.5);
    auto fresh = next;
    cascade.process(next.data(), 64);
    // A new cascade serves as the reference: after the spoiled block, the old one must behave as
    // if it had never run.
    BiquadCascade({c, c}).process(fresh.data(), 64);
    EXPECT_EQ(next, fresh);
}

}  // namespace
}  // namespace torvelina::dsp
