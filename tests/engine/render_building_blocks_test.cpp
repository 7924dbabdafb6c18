// Gain ramps, the crossfade curve and the reverb tail detector.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "host/engine/crossfade_table.h"
#include "host/engine/gain_ramp.h"
#include "host/engine/tail_detector.h"

namespace torvelina::engine {
namespace {

// Feeds each result back in as the next gain, as a render loop would. The 400 calls run past the
// 384 expected, so the search below finds the first exact zero and not merely the end of the path.
TEST(RenderGainRamp, FullChangeTakesEightMillisecondsInAStraightLine) {
    const float length = static_cast<float>(kGainRampSeconds * 48000);  // 384 frames
    float gain = 1.0f;
    std::vector<float> path;
    for (int i = 0; i < 400; ++i) path.push_back(gain = rampToward(gain, 0.0f, length));
    // 1/384 per frame; the last step snaps once the rest is within 1.01 steps.
    EXPECT_FLOAT_EQ(path[0], 1.0f - 1.0f / 384.0f);
    // A tolerance is needed here because a hundred subtractions of 1/384 add up rounding errors;
    // the final snap is what makes the end exact.
    EXPECT_NEAR(path[99], 1.0f - 100.0f / 384.0f, 1e-5f);
    int reachedAt = -1;
    for (int i = 0; i < 400 && reachedAt < 0; ++i) {
        if (path[i] == 0.0f) reachedAt = i + 1;
    }
    EXPECT_EQ(reachedAt, 384);
}

TEST(RenderGainRamp, SnapsWhenValuesAreNotUsable) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN gain could never ramp back to a number, so the target is taken at once.
    EXPECT_EQ(rampToward(nan, 0.5f, 384.0f), 0.5f);
    EXPECT_EQ(rampToward(0.0f, 0.5f, 1.0f), 0.5f);
    EXPECT_EQ(rampToward(0.0f, 0.5f, nan), 0.5f);
    EXPECT_TRUE(std::isinf(rampToward(0.0f, inf, 384.0f)));
    // The distance is just one step, so the target is returned exactly. The step is 1/length
    // whatever the distance.
    EXPECT_EQ(rampToward(0.5f, 0.5f + 1.0f / 384.0f, 384.0f), 0.5f + 1.0f / 384.0f);
    EXPECT_FLOAT_EQ(rampToward(0.0f, 1.0f, 100.0f), 0.01f);
}

TEST(RenderCrossfadeTable, RisesFromZeroToExactlyOne) {
    const CrossfadeTable& table = crossfadeTable();
    EXPECT_EQ(table.size(), 3072u);
    EXPECT_EQ(table[0], 0.0f);
    // The last index is 3071, so the curve divides by that and not by the size; entry 1535 lies
    // just below the middle, at about 0.4997.
    EXPECT_FLOAT_EQ(table[1535], static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * 1535 / 3071)));
    EXPECT_EQ(table[3071], 1.0f);
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_GE(table[i], table[i - 1]);
}

TEST(RenderTailDetector, EndsAfterQuietSpanOrLongestTail) {
    TailDetector detector(48000);
    // 2400 frames are 50 ms and 96000 are 2 s at 48 kHz.
    EXPECT_EQ(detector.quietSpanFrames(), 2400u);
    EXPECT_EQ(detector.maximumTailFrames(), 96000u);
    std::vector<float> quiet(2 * 1200, 1e-4f);
    std::vector<float> loud(2 * 1200, 0.01f);
    EXPECT_FALSE(detector.addTail(quiet.data(), 1200));
    EXPECT_FALSE(detector.addTail(loud.data(), 1200));  // resets the quiet count
    EXPECT_FALSE(detector.addTail(quiet.data(), 1200));
    // Only now are there two quiet blocks in a row, 1200 + 1200 = 2400 frames; the quiet block
    // before the loud one no longer counts.
    EXPECT_TRUE(detector.addTail(quiet.data(), 1200));

    // Drops the 4800 tail frames counted so far, which would otherwise end the loud tail after 76
    // blocks.
    detector.reset();
    bool done = false;
    int blocks = 0;
    while (!done) {
        done = detector.addTail(loud.data(), 1200);
        ++blocks;
    }
    EXPECT_EQ(blocks, 80);  // 2 s of tail at 48 kHz

    TailDetector odd(44100);
    EXPECT_EQ(odd.quietSpanFrames(), 2205u);
    std::vector<float> nonFinite(2, std::numeric_limits<float>::quiet_NaN());
    odd.addTail(quiet.data(), 1200);
    // A NaN fails every comparison, so it could slip through as quiet; a single such frame has to
    // clear the 1200 quiet frames before it.
    odd.addTail(nonFinite.data(), 1);
    EXPECT_EQ(odd.quietFrames(), 0u);
}

}  // namespace
}  // namespace torvelina::engine
