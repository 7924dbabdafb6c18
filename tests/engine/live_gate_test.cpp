#include "host/engine/live_gate.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvelina::engine {
namespace {

constexpr uint32_t kRate = 1000;  // frames per second, to keep the numbers readable
constexpr int64_t kTickUs = 10'000;

// Drives a gate with 10 ms callbacks of 10 frames while a producer delivers `intakeRatio`
// times real time; returns the callback index at which the gate first opened, or -1.
struct GateRun {
    PcmRingBuffer ring{40'000};
    LiveGate gate;
    int64_t nowUs = 5'000'000;
    std::vector<float> frames = std::vector<float>(2 * 1000, 0.1f);
    std::vector<float> out = std::vector<float>(2 * 1000);

    GateRun() {
        gate.reset();
        gate.setStartGoalFrames(3 * kRate);
    }

    // One callback: the producer first adds `produced` frames, then the render side asks.
    bool tick(uint64_t produced, uint64_t consumed = 10) {
        ring.write(frames.data(), produced);
        nowUs += kTickUs;
        const bool open = gate.admit(nowUs, ring, kRate);
        if (open) {
            ring.read(out.data(), consumed);
        }
        return open;
    }

    int ticksUntilOpen(uint64_t producedPerTick, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (tick(producedPerTick)) {
                return i;
            }
        }
        return -1;
    }
};

TEST(LiveGate, SteadyIntakeOpensOnceThreeSecondsAreBuffered) {
    GateRun run;
    EXPECT_TRUE(run.gate.buffering());
    // 10 frames per 10 ms is exactly real time: 3000 frames after 300 callbacks.
    EXPECT_EQ(run.ticksUntilOpen(10, 1000), 299);
    EXPECT_FALSE(run.gate.buffering());
    EXPECT_NEAR(run.gate.intakeRatio(), 1.0f, 1e-3f);
    EXPECT_EQ(run.gate.stallCount(), 0u);
}

TEST(LiveGate, BurstFasterThanRealTimeWaitsForTenSecondsOrANearlyFullRing) {
    {
        // Twice real time: the goal is reached after 1.5 s, but the gate stays closed until
        // 10 s have passed since it started buffering (the ring is then half full).
        GateRun run;
        const int opened = run.ticksUntilOpen(20, 2000);
        EXPECT_EQ(opened, 1001);
        EXPECT_NEAR(run.gate.intakeRatio(), 2.0f, 1e-3f);
    }
    {
        // Ten times real time fills 90 % of the 40,000-frame ring (36,000) within 3.6 s.
        GateRun run;
        EXPECT_EQ(run.ticksUntilOpen(100, 2000), 359);
    }
}

TEST(LiveGate, RunningDryCountsOneStallAndReopensAfterAnotherThreeSeconds) {
    GateRun run;
    ASSERT_GE(run.ticksUntilOpen(10, 1000), 0);
    // The network stops: the ring drains at 10 frames per callback.
    int callbacks = 0;
    while (run.tick(0)) {
        ++callbacks;
    }
    EXPECT_EQ(callbacks, 299);  // 3000 buffered, 10 taken by the opening callback
    EXPECT_TRUE(run.gate.buffering());
    EXPECT_EQ(run.gate.stallCount(), 1u);
    EXPECT_EQ(run.gate.intakeRatio(), 0.0f);
    EXPECT_FALSE(run.tick(0));
    EXPECT_EQ(run.gate.stallCount(), 1u) << "a closed gate does not count again";
    // Intake resumes at real time; the gate waits for the goal again.
    EXPECT_EQ(run.ticksUntilOpen(10, 1000), 299);
}

TEST(LiveGate, NothingIsMeasuredWithoutARate) {
    PcmRingBuffer ring(100);
    LiveGate gate;
    gate.reset();
    gate.setStartGoalFrames(0);
    EXPECT_FALSE(gate.admit(1'000'000, ring, 0));
    EXPECT_EQ(gate.intakeRatio(), 0.0f);
}

}  // namespace
}  // namespace torvelina::engine
