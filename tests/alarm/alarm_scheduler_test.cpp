// The alarms' timers: one per enabled alarm, due at its next occurrence; after a ringing a
// repeating alarm is armed again, after a failed one every enabled alarm; a jump of the wall
// clock arms everything anew.

#include "app/features/alarm/data/alarm_scheduler.h"
#include "app/features/alarm/data/clock_jump_watch.h"
#include "alarm/support/alarm_fakes.h"
#include "support/drain_events.h"

#include <gtest/gtest.h>

namespace torvelina::alarm {
namespace {

using namespace std::chrono_literals;
using testing::alarmAt;
using testing::berlinTime;

class AlarmSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scheduler = std::make_shared<AlarmScheduler>(
            [this](const AlarmModel& alarm, const Error& error) {
                errors << alarm.id + QStringLiteral(": ") + QString::fromStdString(error.message);
            },
            [this](AlarmModel alarm) { return ring(std::move(alarm)); }, clock.reader(), timers.factory());
    }
    QCoro::Task<Result<void>> ring(AlarmModel alarm) {
        rang << alarm.id;
        if (ringFails) co_return Error("no sound");
        co_return Result<void>{};
    }
    std::chrono::milliseconds newestDelay() const { return timers.live().back()->delay; }

    testing::TestClock clock;
    testing::FakeTimers timers;
    std::shared_ptr<AlarmScheduler> scheduler;
    QStringList rang;
    QStringList errors;
    bool ringFails = false;
};

TEST_F(AlarmSchedulerTest, ArmsOneTimerPerAlarmAtItsNextOccurrence) {
    scheduler->schedule(alarmAt("a", 10, 1));  // clock: Wednesday 10:00:30
    scheduler->schedule(alarmAt("b", 10, 0));
    EXPECT_EQ(scheduler->scheduledCount(), 2);
    ASSERT_EQ(timers.live().size(), 2U);
    EXPECT_EQ(timers.live()[0]->delay, 30s);
    EXPECT_EQ(timers.live()[1]->delay, 24h - 30s);
    // Scheduling an id again replaces its timer.
    scheduler->schedule(alarmAt("a", 11, 0));
    EXPECT_EQ(scheduler->scheduledCount(), 2);
    EXPECT_EQ(timers.live().size(), 2U);
    EXPECT_EQ(newestDelay(), 1h - 30s);
}

TEST_F(AlarmSchedulerTest, ADisabledAlarmOnlyLosesItsTimer) {
    scheduler->schedule(alarmAt("a", 7, 0));
    scheduler->schedule(alarmAt("b", 8, 0));
    scheduler->schedule(alarmAt("a", 7, 0, {}, /*enabled=*/false));
    EXPECT_EQ(scheduler->scheduledCount(), 1);
    EXPECT_EQ(timers.live().size(), 1U);
}

TEST_F(AlarmSchedulerTest, AnAlarmWithTimeFieldsOutOfRangeIsNeverArmed) {
    scheduler->schedule(alarmAt("a", 25, 0));
    scheduler->schedule(alarmAt("b", 7, 0, {9}));
    EXPECT_EQ(scheduler->scheduledCount(), 0);
    EXPECT_TRUE(timers.live().empty());
}

TEST_F(AlarmSchedulerTest, ARepeatingAlarmIsArmedAgainAfterItRangAndAOneTimeAlarmIsNot) {
    scheduler->schedule(alarmAt("daily", 10, 1, {0, 1, 2, 3, 4, 5, 6}));
    scheduler->schedule(alarmAt("once", 10, 2));
    timers.live()[0]->fire();
    testing_support::drainEvents();
    EXPECT_EQ(rang, QStringList{"daily"});
    EXPECT_EQ(scheduler->scheduledCount(), 2);  // "daily" again, "once" still pending
    timers.live()[0]->fire();                   // "once"
    testing_support::drainEvents();
    EXPECT_EQ(rang, (QStringList{"daily", "once"}));
    EXPECT_EQ(scheduler->scheduledCount(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AlarmSchedulerTest, AFailedRingingKeepsAOneTimeAlarmForTheNextDayAndReportsOnce) {
    ringFails = true;
    scheduler->schedule(alarmAt("once", 10, 1));
    clock.now = berlinTime(2025, 1, 15, 10, 1);  // the timer fires on time
    timers.fireNewest();
    testing_support::drainEvents();
    EXPECT_EQ(scheduler->scheduledCount(), 1);
    EXPECT_EQ(newestDelay(), 24h);
    EXPECT_EQ(errors, QStringList{"once: no sound"});
}

TEST_F(AlarmSchedulerTest, CancelAndCancelAllRemoveTimers) {
    scheduler->schedule(alarmAt("a", 7, 0));
    scheduler->schedule(alarmAt("b", 8, 0));
    scheduler->cancel(QStringLiteral("a"));
    scheduler->cancel(QStringLiteral("unknown"));
    EXPECT_EQ(scheduler->scheduledCount(), 1);
    scheduler->cancelAll();
    EXPECT_EQ(scheduler->scheduledCount(), 0);
    EXPECT_TRUE(timers.live().empty());
}

TEST_F(AlarmSchedulerTest, RescheduleAllComputesEveryDelayFromThePresentTime) {
    scheduler->schedule(alarmAt("a", 12, 0));  // 1 h 59 min 30 s ahead
    // The computer slept for an hour: the timer stood still, the wall clock did not.
    clock.now = clock.now.addSecs(3600);
    scheduler->rescheduleAll();
    EXPECT_EQ(scheduler->scheduledCount(), 1);
    EXPECT_EQ(newestDelay(), 59min + 30s);
}

TEST(ClockJumpWatch, NoticesTheWallClockMovingOtherwiseThanTheSteadyOne) {
    QDateTime wall = berlinTime(2025, 1, 15, 10, 0);
    std::chrono::steady_clock::time_point steady{};
    int jumps = 0;
    ClockJumpWatch watch([&jumps] { ++jumps; }, [&wall] { return wall; }, [&steady] { return steady; });
    // Both moved alike.
    wall = wall.addSecs(30);
    steady += 30s;
    EXPECT_FALSE(watch.check());
    // A suspend of ten minutes: the steady clock stood still.
    wall = wall.addSecs(600 + 30);
    steady += 30s;
    EXPECT_TRUE(watch.check());
    // The clock set back by an hour.
    wall = wall.addSecs(-3600 + 30);
    steady += 30s;
    EXPECT_TRUE(watch.check());
    // A change of zone moves the wall clock's reading as well.
    wall = wall.addSecs(30).toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    steady += 30s;
    EXPECT_TRUE(watch.check());
    // Small drifts are tolerated.
    wall = wall.addMSecs(30'000 + 2'000);
    steady += 30s;
    EXPECT_FALSE(watch.check());
    EXPECT_EQ(jumps, 3);
}

}  // namespace
}  // namespace torvelina::alarm
