// The alarm list: sorted by time of day and reloaded on every change of the box; adding, editing,
// switching and deleting arm or disarm before they write; the old presets go at the start; without
// scheduling support nothing is touched.

#include "app/core/services/alarm_ringing_service.h"
#include "app/features/alarm/presentation/providers/alarm_list_notifier.h"
#include "alarm/support/alarm_fakes.h"
#include "support/drain_events.h"
#include "support/run_task.h"
#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace torvelina::alarm {
namespace {

using testing::alarmAt;
using testing_support::drainEvents;
using testing_support::runTask;

// Runs the notifier against a real record store in a temporary directory and a real alarm service
// whose player, clock and timers are fakes. The test and the notifier share one box, so a test can
// change records without going through the notifier, and the service's scheduled count tells what
// is armed. SetUp creates no notifier: a test first fills the box, then calls start().
class AlarmListNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = std::make_shared<store::RecordStore>(dir_.path());
        torvelina::testing::registerApplicationAdapters(*store_);
        box_ = std::make_shared<store::Box<AlarmModel>>(store_->openBox(QStringLiteral("alarms")).value());
        ForegroundAlarmService::Services services;
        services.makePlayer = [this]() -> std::unique_ptr<AlarmPlayer> {
            return std::make_unique<testing::FakeAlarmPlayer>(script_);
        };
        services.now = clock_.reader();
        services.timers = timers_.factory();
        // The fake wall clock stands still unless a test moves it, which a comparison with a
        // steady clock could take for a jump.
        services.watchClockJumps = false;
        service_ = std::make_shared<ForegroundAlarmService>(std::move(services));
        service_->initialize({}, {});
        // The ringing record is reached through static calls, so one left by another test would
        // still be there; it is cleared before and after each test.
        AlarmRingingService::dismiss();
    }
    void TearDown() override {
        // Null when a test ended before start(). Disposing happens here, while the box and the
        // service still exist.
        if (notifier_) notifier_->dispose();
        AlarmRingingService::dismiss();
    }
    // Writes straight to the box, past the notifier's checks and arming. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void store(const AlarmModel& alarm) {
        ASSERT_TRUE(box_->put(store::BoxKey(alarm.id), std::make_shared<const AlarmModel>(alarm)).ok());
    }
    // Returns once started() has completed, so the removal of presets and the first arming are
    // over when the test goes on.
    AlarmListNotifier& start(bool supported = true) {
        notifier_ = AlarmListNotifier::create(box_, supported, NotificationService(service_));
        runTask(notifier_->started());
        return *notifier_;
    }
    QStringList ids() const {
        QStringList out;
        for (const AlarmModel& alarm : notifier_->state()) out << alarm.id;
        return out;
    }
    // Reads the stored record rather than the notifier's state, so it proves that a change was
    // written. The id must be in the box.
    bool enabled(const QString& id) const { return (*box_->get(store::BoxKey(id)))->isEnabled; }

    // Members are destroyed in reverse order, so the directory outlives the fixture's references
    // to the store and the box kept in it.
    QTemporaryDir dir_;
    std::shared_ptr<store::RecordStore> store_;
    std::shared_ptr<store::Box<AlarmModel>> box_;
    std::shared_ptr<testing::FakeAlarmPlayer::Script> script_ = std::make_shared<testing::FakeAlarmPlayer::Script>();
    testing::TestClock clock_;
    testing::FakeTimers timers_;
    std::shared_ptr<ForegroundAlarmService> service_;
    std::shared_ptr<AlarmListNotifier> notifier_;
};

// Only the first place is checked, because "b" and "c" share 07:30 and their order is left open.
// "a" and "b" are enabled and "c" is not, hence two timers for three alarms.
TEST_F(AlarmListNotifierTest, ListsTheAlarmsByTimeOfDayAndArmsTheEnabledOnesAtTheStart) {
    store(alarmAt("b", 7, 30));
    store(alarmAt("c", 7, 30, {}, false));
    store(alarmAt("a", 6, 45));
    start();
    EXPECT_EQ(ids().first(), QStringLiteral("a"));
    EXPECT_EQ(ids().size(), 3);
    EXPECT_EQ(service_->scheduledCount(), 2);
}

// Both presets are armed by hand first, so the service starts with two timers. Afterwards one is
// left, that of "mine", which shows that the presets lost their timers as well as their records.
TEST_F(AlarmListNotifierTest, TheOldPresetsAreRemovedAtTheStartAndTheirTimersCancelled) {
    store(alarmAt("pelno_morning", 7, 0));
    store(alarmAt("pelno_night", 22, 0));
    store(alarmAt("mine", 8, 0));
    service_->schedule(alarmAt("pelno_morning", 7, 0));
    service_->schedule(alarmAt("pelno_night", 22, 0));
    start();
    EXPECT_EQ(ids(), QStringList{"mine"});
    EXPECT_FALSE(box_->containsKey(store::BoxKey(QStringLiteral("pelno_morning"))));
    EXPECT_FALSE(box_->containsKey(store::BoxKey(QStringLiteral("pelno_night"))));
    EXPECT_EQ(service_->scheduledCount(), 1);
}

// The later alarm is stored first, so the expected order comes from sorting and not from
// insertion. No events are processed between the writes and the check: the reload has to be done
// when put returns.
TEST_F(AlarmListNotifierTest, AChangeOfTheBoxFromElsewhereReloadsTheList) {
    start();
    store(alarmAt("late", 23, 0));
    store(alarmAt("early", 5, 0));
    EXPECT_EQ(ids(), (QStringList{"early", "late"}));
}

// The second alarm is disabled: adding it succeeds, but the count stays at one.
TEST_F(AlarmListNotifierTest, AddingArmsAndStores) {
    start();
    ASSERT_TRUE(runTask(notifier_->addAlarm(alarmAt("a", 9, 0))).ok());
    EXPECT_EQ(ids(), QStringList{"a"});
    EXPECT_EQ(service_->scheduledCount(), 1);
    ASSERT_TRUE(runTask(notifier_->addAlarm(alarmAt("off", 9, 0, {}, false))).ok());
    EXPECT_EQ(service_->scheduledCount(), 1);
}

// The count goes from 1 to 0 and back to 1, with the stored flag following. An unknown id is
// reported as success and must not create a record.
TEST_F(AlarmListNotifierTest, TogglingSwitchesOffAndOnAndAnUnknownIdDoesNothing) {
    store(alarmAt("a", 9, 0));
    start();
    ASSERT_EQ(service_->scheduledCount(), 1);
    ASSERT_TRUE(runTask(notifier_->toggleAlarm(QStringLiteral("a"))).ok());
    EXPECT_FALSE(enabled(QStringLiteral("a")));
    EXPECT_EQ(service_->scheduledCount(), 0);
    ASSERT_TRUE(runTask(notifier_->toggleAlarm(QStringLiteral("a"))).ok());
    EXPECT_TRUE(enabled(QStringLiteral("a")));
    EXPECT_EQ(service_->scheduledCount(), 1);
    const AlarmList before = notifier_->state();
    ASSERT_TRUE(runTask(notifier_->toggleAlarm(QStringLiteral("nobody"))).ok());
    EXPECT_EQ(notifier_->state(), before);
    EXPECT_EQ(service_->scheduledCount(), 1);
    EXPECT_FALSE(box_->containsKey(store::BoxKey(QStringLiteral("nobody"))));
}

// The same id is first made to ring, then edited. The ringing record must be gone afterwards, and
// the count of one shows that the 09:30 version replaced the 09:00 timer instead of joining it.
TEST_F(AlarmListNotifierTest, UpdatingTheRingingAlarmSilencesItBeforeTheNewVersionIsArmed) {
    store(alarmAt("a", 9, 0));
    start();
    ASSERT_TRUE(runTask(service_->ring(alarmAt("a", 9, 0))).ok());
    ASSERT_TRUE(AlarmRingingService::current());
    AlarmModel edited = alarmAt("a", 9, 30);
    edited.label = QStringLiteral("Later");
    ASSERT_TRUE(runTask(notifier_->updateAlarm(edited)).ok());
    EXPECT_FALSE(AlarmRingingService::current());
    EXPECT_EQ(notifier_->state().first().label, QStringLiteral("Later"));
    EXPECT_EQ(service_->scheduledCount(), 1);
}

// Deleting an id that is already gone counts as success, so the call can be repeated.
TEST_F(AlarmListNotifierTest, DeletingDisarmsAndRemoves) {
    store(alarmAt("a", 9, 0));
    start();
    ASSERT_TRUE(runTask(notifier_->deleteAlarm(QStringLiteral("a"))).ok());
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(service_->scheduledCount(), 0);
    EXPECT_TRUE(runTask(notifier_->deleteAlarm(QStringLiteral("a"))).ok());
}

// The record with hour 31 is written directly to the box, since the notifier refuses such times.
// Switching it on is refused too, so the range check covers records already stored and not just
// new input; the flag stays off and no timer appears.
TEST_F(AlarmListNotifierTest, AlarmsWithTimesOutOfRangeAreRefusedWithAMessageAndNeverArmed) {
    store(alarmAt("bad", 7, 0, {}, false));
    AlarmModel restored = alarmAt("bad", 7, 0, {}, false);
    restored.hour = 31;
    store(restored);
    start();
    const Result<void> added = runTask(notifier_->addAlarm(alarmAt("x", 24, 0)));
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.errorMessage().find("hour 24"), std::string::npos);
    EXPECT_FALSE(box_->containsKey(store::BoxKey(QStringLiteral("x"))));
    EXPECT_FALSE(runTask(notifier_->updateAlarm(alarmAt("bad", 7, 61))).ok());
    EXPECT_FALSE(runTask(notifier_->toggleAlarm(QStringLiteral("bad"))).ok());
    EXPECT_FALSE(enabled(QStringLiteral("bad")));
    EXPECT_EQ(service_->scheduledCount(), 0);
}

// Each of the four changes reports success and yet has no effect: the box keeps its two records,
// "a" stays enabled, and its hour is still 9 and not the 10 of the update.
TEST_F(AlarmListNotifierTest, WithoutSchedulingSupportNothingIsTouched) {
    store(alarmAt("pelno_morning", 7, 0));
    store(alarmAt("a", 9, 0));
    start(/*supported=*/false);
    EXPECT_EQ(ids().size(), 2);  // the presets stay, nothing is armed
    EXPECT_EQ(service_->scheduledCount(), 0);
    EXPECT_TRUE(runTask(notifier_->addAlarm(alarmAt("b", 9, 0))).ok());
    EXPECT_TRUE(runTask(notifier_->updateAlarm(alarmAt("a", 10, 0))).ok());
    EXPECT_TRUE(runTask(notifier_->toggleAlarm(QStringLiteral("a"))).ok());
    EXPECT_TRUE(runTask(notifier_->deleteAlarm(QStringLiteral("a"))).ok());
    EXPECT_EQ(box_->length(), 2U);
    EXPECT_TRUE(enabled(QStringLiteral("a")));
    EXPECT_EQ((*box_->get(store::BoxKey(QStringLiteral("a"))))->hour, 9);
}

}  // namespace
}  // namespace torvelina::alarm
