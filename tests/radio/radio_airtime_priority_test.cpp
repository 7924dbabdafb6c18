// The airtime gate on a manual clock: waits that end when the gate frees or after 24 s, holds
// that overlap, a failing action that still lets go; and the reconnect back-off.
#include "playback/task_probe.h"

#include "app/features/playback/data/radio_airtime_priority.h"
#include "app/features/playback/domain/radio_recovery_policy.h"
#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using playback_testing::probe;
using torvelina::ManualClock;
using torvelina::playback::RadioAirtimePriority;
using torvelina::playback::RadioRecoveryPolicy;

// An action that ends when the clock reaches `after`, with `fails` it throws then.
QCoro::Task<int> airtimeTimedAction(ManualClock* clock, std::chrono::milliseconds after, bool fails) {
    // The coroutine takes a pointer and plain values, which are copied into its frame, so it can
    // sleep past the end of the lambda that started it.
    co_await clock->delay(after);
    // The throw comes after the delay, so the gate is already held when the action fails.
    if (fails) throw std::runtime_error("station refused");
    co_return 7;
}

TEST(RadioAirtimePriority, WhenFreeCompletesAtOnceWithoutAHolder) {
    ManualClock clock;
    RadioAirtimePriority gate{clock};
    // The wait is done without moving the clock, so a free gate costs its caller no delay.
    EXPECT_TRUE(probe(gate.whenFree())->done);
}

TEST(RadioAirtimePriority, WhenFreeGivesUpAfter24SecondsOnAHoldThatNeverEnds) {
    ManualClock clock;
    RadioAirtimePriority gate{clock};
    gate.begin();
    auto waiting = probe(gate.whenFree());
    // One millisecond short of the bound the wait must still stand, which pins the limit at
    // exactly 24 s.
    clock.advance(23'999ms);
    EXPECT_FALSE(waiting->done);
    clock.advance(1ms);
    EXPECT_TRUE(waiting->done);
    // Giving up ends the wait but not the hold: the count stays at 1, since the holder has not let
    // go.
    EXPECT_EQ(gate.holdCount(), 1);
}

TEST(RadioAirtimePriority, EveryWaiterResumesWhenTheLastOfOverlappingHoldsEnds) {
    ManualClock clock;
    RadioAirtimePriority gate{clock};
    // The two holds overlap from 0 to 2 s, and the second runs on to 5 s. The waiters resume at 5
    // s, far below their own 24 s bound, so it is the gate that frees them.
    auto first = probe(gate.holdWhile<int>([&clock] { return airtimeTimedAction(&clock, 2s, false); }));
    auto second = probe(gate.holdWhile<int>([&clock] { return airtimeTimedAction(&clock, 5s, false); }));
    auto waiterA = probe(gate.whenFree());
    auto waiterB = probe(gate.whenFree());
    EXPECT_EQ(gate.holdCount(), 2);
    clock.advance(2s);
    EXPECT_TRUE(first->done);
    EXPECT_EQ(gate.holdCount(), 1);
    EXPECT_FALSE(waiterA->done);
    clock.advance(3s);
    EXPECT_TRUE(second->done);
    EXPECT_EQ(second->value, 7);
    EXPECT_EQ(gate.holdCount(), 0);
    EXPECT_TRUE(waiterA->done);
    EXPECT_TRUE(waiterB->done);
    EXPECT_EQ(clock.pendingDelays(), 0u);  // the 24 s bounds went with the hold
}

TEST(RadioAirtimePriority, AFailingActionReleasesItsHoldAndItsErrorPassesOn) {
    ManualClock clock;
    RadioAirtimePriority gate{clock};
    auto failing = probe(gate.holdWhile<int>([&clock] { return airtimeTimedAction(&clock, 1s, true); }));
    auto waiting = probe(gate.whenFree());
    clock.advance(1s);
    ASSERT_TRUE(failing->done);
    // The probe keeps the error, so the test sees that it reached the caller of holdWhile() and
    // was not swallowed while the hold was released.
    EXPECT_TRUE(failing->error);
    EXPECT_EQ(gate.holdCount(), 0);
    EXPECT_TRUE(waiting->done);
}

// The count stops at zero. If a stray end() took it to -1, the next begin() would bring it to 0
// and the gate would look free while held.
TEST(RadioAirtimePriority, EndWithoutBeginLeavesTheCountAtZero) {
    ManualClock clock;
    RadioAirtimePriority gate{clock};
    gate.end();
    EXPECT_EQ(gate.holdCount(), 0);
    gate.begin();
    gate.end();
    gate.end();
    EXPECT_EQ(gate.holdCount(), 0);
    EXPECT_TRUE(probe(gate.whenFree())->done);
}

TEST(RadioRecoveryPolicy, BackoffForEachAttempt) {
    // The wait is twice the attempt in seconds, kept between 2 and 8: attempt 0 gives 2 rather
    // than 0, 3 gives 6, and 5 and 9 both stay at 8.
    const std::pair<int, int> table[] = {{0, 2}, {1, 2}, {2, 4}, {3, 6}, {4, 8}, {5, 8}, {9, 8}};
    for (const auto& [attempt, seconds] : table)
        EXPECT_EQ(RadioRecoveryPolicy::backoffForAttempt(attempt), std::chrono::seconds(seconds)) << attempt;
}

}  // namespace
