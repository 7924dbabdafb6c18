// The gravity and reverb fields' motion: which spectrum points each band reads, the weighted
// reverb energy, the half-life follower, the step clock, the gravity field resting at amount 0,
// the reverb field decaying after the sound stops before it stops, and the shader inputs.

#include "app/features/eq/presentation/widgets/gravity_field_motion.h"
#include "app/features/eq/presentation/widgets/reverb_field_motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// Lighting a single point shows exactly where a band begins and ends. The index must lie in
// 0..191.
QList<double> onlyAt(int index, double value = 1.0) {
    QList<double> s(192, 0.0);
    s[index] = value;
    return s;
}

TEST(FieldBands, EachBandReadsItsOwnPointsOfTheSpectrum) {
    EXPECT_EQ(gravityBandEnergyFromLogSpectrum({}), 0.0);
    QList<double> bass(192, 0.0);
    // Points outside the band stay 0, so a result of exactly 1.0 means they do not dilute the
    // mean.
    for (int k = 6; k <= 61; ++k) bass[k] = 1.0;
    EXPECT_DOUBLE_EQ(gravityBandEnergyFromLogSpectrum(bass), 1.0) << "points 6..61";
    EXPECT_EQ(gravityBandEnergyFromLogSpectrum(onlyAt(5)), 0.0);
    EXPECT_EQ(gravityBandEnergyFromLogSpectrum(onlyAt(62)), 0.0);
    // Point 30 lies inside the band, so the NaN is read and counts as 0 instead of spreading into
    // the result.
    EXPECT_EQ(gravityBandEnergyFromLogSpectrum(onlyAt(30, NAN)), 0.0);

    EXPECT_EQ(reverbVisualBandsFromLogSpectrum({}), ReverbVisualBands{});
    struct Case {
        int index;
        bool low, mid, high;
    };
    // Each edge is tested with its neighbour: low covers 34..77, mid 77..135 and high 135..175.
    // Points 77 and 135 belong to two bands at once.
    const Case cases[] = {{33, false, false, false}, {34, true, false, false}, {77, true, true, false},
                          {78, false, true, false},  {135, false, true, true}, {175, false, false, true},
                          {176, false, false, false}};
    for (const Case& c : cases) {
        const ReverbVisualBands b = reverbVisualBandsFromLogSpectrum(onlyAt(c.index));
        EXPECT_EQ(b.low > 0, c.low) << c.index;
        EXPECT_EQ(b.mid > 0, c.mid) << c.index;
        EXPECT_EQ(b.high > 0, c.high) << c.index;
    }
    // The weights add up to 1: 0.24 for low and 0.52 for mid leave 0.24 for high.
    EXPECT_DOUBLE_EQ((ReverbVisualBands{1, 0, 0}.combined()), 0.24);
    EXPECT_DOUBLE_EQ((ReverbVisualBands{0, 1, 0}.combined()), 0.52);
    EXPECT_DOUBLE_EQ((ReverbVisualBands{1, 1, 1}.combined()), 1.0);
}

TEST(FieldBands, TheFollowerRisesWithAShortHalfLifeAndFallsWithTheRelease) {
    // The third argument is the time passed and the fourth the release half-life. A rise ignores
    // the release of 5 s and gets halfway in 0.045 s; the fall below gets halfway in its release
    // time; no time passed changes nothing.
    EXPECT_DOUBLE_EQ(reverbFollow(0.0, 1.0, 0.045, 5.0), 0.5);
    EXPECT_DOUBLE_EQ(reverbFollow(1.0, 0.0, 1.4, 1.4), 0.5);
    EXPECT_DOUBLE_EQ(reverbFollow(0.3, 0.9, 0.0, 1.4), 0.3);
}

TEST(GravityField, RestsAtAmountZeroAndMovesWithoutSignalOnceRaised) {
    GravityFieldMotion motion(32ms);
    motion.setInputs(0.0, onlyAt(20));
    EXPECT_FALSE(motion.frame().active);
    EXPECT_FALSE(motion.wantsTicker());
    motion.setInputs(0.6, {});
    EXPECT_TRUE(motion.wantsTicker());
    EXPECT_FALSE(motion.tick(0us)) << "the first tick only records its time";
    EXPECT_FALSE(motion.tick(31'999us));
    // The early tick did not move the clock, so a whole 32 ms step is counted from 0. Without any
    // signal the phase still advances 0.58 per second: 0.032 x 0.58 = 0.01856.
    EXPECT_TRUE(motion.tick(32ms));
    EXPECT_TRUE(motion.frame().active);
    EXPECT_DOUBLE_EQ(motion.frame().amount, 0.6);
    EXPECT_NEAR(motion.frame().phase, 0.032 * 0.58, 1e-12);
    motion.setInputs(0.6, onlyAt(20));
    motion.tick(64ms);
    EXPECT_GT(motion.frame().bass, 0.0);
    EXPECT_GT(motion.frame().pulse, 0.0) << "the onset";
    // Saved now because the resting frame is a default one; the motion has to keep its phase
    // outside the frame to carry on from here later.
    const double phase = motion.frame().phase;
    EXPECT_TRUE(motion.setInputs(0.0, onlyAt(20)));
    EXPECT_EQ(motion.frame(), GravityVisualFrame{});
    motion.setInputs(0.6, {});
    // Starts the step clock afresh, so the time at rest is not taken as a step.
    motion.restartClock();
    motion.tick(100ms);
    motion.tick(140ms);
    EXPECT_GT(motion.frame().phase, phase) << "the phase is kept while resting";
    EXPECT_EQ(motion.frame().uniforms(300, 100)[3], 0.6f);
}

TEST(ReverbField, DecaysAfterTheSoundStopsThenShowsNothingAndStops) {
    ReverbFieldMotion motion;
    QList<double> loud(192, 0.8);
    motion.setInputs(true, 0.7, ReverbPreset::hall, loud);
    EXPECT_TRUE(motion.frame().active) << "live: shown at once";
    // Float 12 carries the live flag to the shader as 1 or 0.
    EXPECT_EQ(motion.frame().uniforms(200, 100)[12], 1.0f);
    std::chrono::microseconds t{0};
    motion.tick(t);
    EXPECT_FALSE(motion.tick(t + 31'999us));
    // 30 steps are 0.96 s, long against the 0.045 s rise half-life, so the energy has practically
    // reached its target.
    for (int i = 0; i < 30; ++i) motion.tick(t += 32ms);
    EXPECT_GT(motion.frame().energy, 0.5);
    EXPECT_DOUBLE_EQ(motion.frame().roomSize, 0.87);

    // The spectrum passed stays loud on purpose: once live is false the field decays whatever the
    // spectrum holds. Starting shows at once, while stopping waits for the next step.
    motion.setInputs(false, 0.7, ReverbPreset::hall, loud);
    EXPECT_TRUE(motion.frame().live) << "the flag reaches the frame at the next step";
    motion.tick(t += 32ms);
    EXPECT_FALSE(motion.frame().live);
    EXPECT_EQ(motion.frame().uniforms(200, 100)[12], 0.0f);
    EXPECT_TRUE(motion.frame().active) << "still decaying";
    int steps = 0;
    while (motion.frame().active && steps < 10'000) {
        motion.tick(t += 32ms);
        ++steps;
    }
    EXPECT_GT(steps, 30) << "the tail takes its time";
    ASSERT_FALSE(motion.frame().active);
    // The picture goes inactive before the motion has finished, so the ticker may be wanted a
    // little longer, with nothing shown. steps runs on from the first loop, hence the higher cap.
    while (motion.wantsTicker() && steps < 20'000) {
        motion.tick(t += 32ms);
        ++steps;
        EXPECT_FALSE(motion.frame().active);
    }
    EXPECT_FALSE(motion.wantsTicker());
    EXPECT_FALSE(motion.tick(t += 32ms)) << "an unchanged inactive frame publishes nothing";

    // Amount 0 outranks a live, loud signal: the frame is reset at once and no ticker is wanted.
    motion.setInputs(true, 0.0, ReverbPreset::room, loud);
    EXPECT_FALSE(motion.wantsTicker());
    EXPECT_EQ(motion.frame(), ReverbVisualFrame{});
}

}  // namespace
}  // namespace torvelina
