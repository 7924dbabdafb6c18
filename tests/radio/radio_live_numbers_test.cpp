// The live numbers of a playing station from the engine's state, and the three-second hold that
// warms a station: roundings with halves away from zero, progress, pace, and a hold let go early,
// held through and disabled.

#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"
#include "app/features/radio/presentation/widgets/warmup_hold.h"
#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using native_audio::LiveState;
using radio::EngineState;

// A goal of zero stands for no known start goal, which the start-up progress case with an empty
// result relies on.
EngineState live(LiveState phase, std::chrono::milliseconds buffered, std::chrono::milliseconds goal = 0ms) {
    EngineState state;
    state.live = true;
    state.liveState = phase;
    state.liveBuffered = buffered;
    state.liveStartGoal = goal;
    return state;
}

// The second state has a playing phase, five seconds buffered and a goal, so `live` being false is
// the sole reason for the empty results. A null state must be accepted by all four functions.
TEST(RadioLiveNumbersTest, NothingWhileNoLiveStreamPlays) {
    EngineState off = live(LiveState::playing, 5s, 4s);
    off.live = false;
    const EngineState* const states[] = {nullptr, &off};
    for (const EngineState* state : states) {
        EXPECT_FALSE(radio::radioStartupProgressOf(state));
        EXPECT_FALSE(radio::radioLiveNumbersOf(state));
        EXPECT_FALSE(radio::radioBufferSecondsOf(state));
        EXPECT_FALSE(radio::radioIntakePaceOf(state));
    }
}

TEST(RadioLiveNumbersTest, StartUpProgressStopsShortOfOneUntilTheEnginePlays) {
    struct Case {
        LiveState phase;
        std::chrono::milliseconds buffered, goal;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {LiveState::buffering, 2s, 0ms, std::nullopt},
        {LiveState::buffering, 2s, 4s, 0.5},
        {LiveState::buffering, 6s, 4s, 0.97},
        {LiveState::playing, 0ms, 0ms, 1.0},
    };
    for (const Case& c : cases) {
        const EngineState state = live(c.phase, c.buffered, c.goal);
        EXPECT_EQ(radio::radioStartupProgressOf(&state), c.expected)
            << int(c.phase) << " " << c.buffered.count();
    }
}

TEST(RadioLiveNumbersTest, NumbersRoundToTensAndQuarterSecondsWithHalvesAwayFromZero) {
    struct Case {
        qint64 speed, bitrate;
        std::chrono::milliseconds buffered;
        radio::RadioLiveNumbers expected;
    };
    // Speeds go to the nearest ten, so 124 gives 120 while 125 and 1005 go up to 130 and 1010.
    // Buffer time goes to the nearest quarter: 1124 ms is 4.496 quarters and gives 1.0, 1125 ms is
    // exactly 4.5 and gives 1.25.
    const Case cases[] = {
        {124, 125, 1124ms, {120, 130, 1.0}},
        {0, 0, 1125ms, {0, 0, 1.25}},
        {1005, 4, 0ms, {1010, 0, 0.0}},
        {5, 15, 2500ms, {10, 20, 2.5}},
    };
    for (const Case& c : cases) {
        EngineState state = live(LiveState::playing, c.buffered);
        state.liveNetSpeedKbps = c.speed;
        state.liveMeasuredBitrateKbps = c.bitrate;
        EXPECT_EQ(radio::radioLiveNumbersOf(&state), c.expected) << c.speed << " " << c.bitrate;
        EXPECT_EQ(radio::radioBufferSecondsOf(&state), c.expected.bufferSeconds);
    }
}

TEST(RadioLiveNumbersTest, PaceIsZeroUnmeasuredOneUnknownAndTenthsUpToEight) {
    struct Case {
        qint64 speed;
        double ratio;
        double expected;
    };
    // Zero speed wins over any ratio, so 2.5 still gives 0. With data flowing, a ratio of zero or
    // NaN means unmeasured and gives 1. Otherwise 9.3 is cut to 8, 0.04 falls to 0 and 1.25 goes
    // up to 1.3.
    const Case cases[] = {{0, 2.5, 0.0},  {300, 0.0, 1.0},    {300, 9.3, 8.0},
                          {300, 0.04, 0.0}, {300, 1.25, 1.3}, {300, std::nan(""), 1.0}};
    for (const Case& c : cases) {
        EngineState state = live(LiveState::playing, 1s);
        state.liveNetSpeedKbps = c.speed;
        state.liveIntakeRatio = c.ratio;
        EXPECT_EQ(radio::radioIntakePaceOf(&state), c.expected) << c.speed << " " << c.ratio;
    }
}

// Members initialise in declaration order, so `clock` must stay above `hold`, which is built from
// it. The callback captures `this`, so a rig must not be copied or moved.
struct HoldRig {
    ManualClock clock;
    int fired = 0;
    radio::WarmupHold hold{clock, 3s, [this] { ++fired; }};
    // Time passes in steps of at most 10 ms with a tick after each, as frames would do it; 25 ms
    // becomes 10, 10 and 5. A single large advance would not exercise the hold's intermediate
    // steps.
    void run(std::chrono::milliseconds span) {
        for (auto left = span; left > 0ms; left -= 10ms) {
            clock.advance(std::min(left, 10ms));
            hold.tick();
        }
    }
};

TEST(WarmupHoldTest, LetGoAfterTwoSecondsItRunsBackIn180MillisecondsWithoutFiring) {
    HoldRig rig;
    rig.hold.press();
    rig.run(2s);
    EXPECT_NEAR(rig.hold.progress(), 2.0 / 3.0, 0.01);
    // The way back takes 180 ms from wherever the hold was let go, not from a full bar: after 90
    // ms half of the 2/3 is left, which is 1/3. The next 100 ms pass the end, and progress must
    // rest at exactly zero.
    rig.hold.release();
    rig.run(90ms);
    EXPECT_NEAR(rig.hold.progress(), 1.0 / 3.0, 0.01);
    rig.run(100ms);
    EXPECT_EQ(rig.hold.progress(), 0.0);
    EXPECT_FALSE(rig.hold.moving());
    EXPECT_EQ(rig.fired, 0);
}

TEST(WarmupHoldTest, HeldThreeSecondsItFiresOnceAndStartsAgainFromZero) {
    HoldRig rig;
    rig.hold.press();
    rig.run(3s);
    EXPECT_EQ(rig.fired, 1);
    EXPECT_EQ(rig.hold.progress(), 0.0);
    // The hold is still pressed for longer than another full three seconds, yet the count stays at
    // one: after firing, the same press does not start a second round.
    rig.run(4s);
    rig.hold.release();
    rig.run(1s);
    EXPECT_EQ(rig.fired, 1);
}

// Disabling comes before the press, and four seconds would be enough to fire an enabled hold.
TEST(WarmupHoldTest, ADisabledHoldShowsNothingAndNeverFires) {
    HoldRig rig;
    rig.hold.setEnabled(false);
    rig.hold.press();
    rig.run(4s);
    EXPECT_EQ(rig.hold.progress(), 0.0);
    EXPECT_EQ(rig.fired, 0);
}

}  // namespace
}  // namespace torvelina
