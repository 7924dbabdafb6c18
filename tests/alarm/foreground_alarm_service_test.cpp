// Ringing an alarm: its sound or the built-in signal, looped at full volume, the ringing record
// published and the window brought forward; a one-time alarm is switched off in the box once it
// rings, a repeating one is armed for its next day; a sound that never starts leaves the record
// shown and the alarm armed again; stopping and cancelling silence it.

#include "app/core/logging/log.h"
#include "app/core/services/alarm_ringing_service.h"
#include "app/features/alarm/data/alarm_sound_loader.h"
#include "app/features/alarm/data/fired_alarm_switch_off.h"
#include "app/features/alarm/data/foreground_alarm_service.h"
#include "alarm/support/alarm_fakes.h"
#include "platform/state/manual_clock.h"
#include "support/drain_events.h"
#include "support/run_task.h"
#include "tests/app/support/box_test_support.h"
#include "tests/app/support/recording_log_output.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace torvelina::alarm {
namespace {

using namespace std::chrono_literals;
using testing::alarmAt;
using testing_support::drainEvents;
using testing_support::runTask;

// Runs a real service and a real record store in a temporary folder, with the player, timers and
// clocks replaced. The service borrows clock_, timers_ and manual_, so it is declared after them
// and destroyed before them.
class ForegroundAlarmServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousLog_ = torvelina::Log::output();
        torvelina::Log::setOutput(log_);
        store_ = std::make_shared<store::RecordStore>(dir_.path());
        torvelina::testing::registerApplicationAdapters(*store_);
        box_ = std::make_shared<store::Box<AlarmModel>>(store_->openBox(QStringLiteral("alarms")).value());
        ForegroundAlarmService::Services services;
        services.makePlayer = [this]() -> std::unique_ptr<AlarmPlayer> {
            ++playersMade_;
            auto made = std::make_unique<testing::FakeAlarmPlayer>(script_);
            // The raw pointer is taken before ownership goes to the service, so player_ may be
            // used only while the service still holds that player.
            player_ = made.get();
            return made;
        };
        // The lambda only forwards to a member coroutine. That coroutine's frame keeps the fixture
        // pointer, not the lambda's captures, so it does not depend on how long the lambda lives.
        services.showWindow = [this]() -> QCoro::Task<Result<void>> { return showWindow(); };
        services.now = clock_.reader();
        services.timers = timers_.factory();
        services.clock = &manual_;
        services.watchClockJumps = false;
        service_ = std::make_shared<ForegroundAlarmService>(std::move(services));
        // The ringing record is static state shared by the whole process; a record left by an
        // earlier test would make the checks on current() meaningless.
        AlarmRingingService::dismiss();
    }
    void TearDown() override {
        AlarmRingingService::dismiss();
        // Members are destroyed after TearDown, so anything logged while service_ goes away
        // reaches the restored output and not log_.
        torvelina::Log::setOutput(previousLog_);
    }
    QCoro::Task<Result<void>> showWindow() {
        ++windowRaised_;
        co_return Result<void>{};
    }
    void store(const AlarmModel& alarm) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(box_->put(store::BoxKey(alarm.id), std::make_shared<const AlarmModel>(alarm)).ok());
    }
    // Puts separate copies of each alarm in the box and in the list given to the service. A
    // switch-off must therefore go through the callback bound to box_ before stored() can see it.
    void initializeWith(const QList<AlarmModel>& alarms) {
        ForegroundAlarmService::AlarmList list;
        for (const AlarmModel& alarm : alarms) {
            store(alarm);
            list << std::make_shared<const AlarmModel>(alarm);
        }
        service_->initialize(list, switchOffFiredAlarmIn(box_));
    }
    QString logged() const { return log_->text(); }
    // Tells whether the box's copy is enabled, not whether it exists. The id must have been put in
    // the box before, since the result is dereferenced without a check.
    bool stored(const QString& id) const { return (*box_->get(store::BoxKey(id)))->isEnabled; }

    QTemporaryDir dir_;
    std::shared_ptr<torvelina::testing::RecordingLogOutput> log_ =
        std::make_shared<torvelina::testing::RecordingLogOutput>();
    std::shared_ptr<LogOutput> previousLog_;
    std::shared_ptr<store::RecordStore> store_;
    std::shared_ptr<store::Box<AlarmModel>> box_;
    std::shared_ptr<testing::FakeAlarmPlayer::Script> script_ = std::make_shared<testing::FakeAlarmPlayer::Script>();
    testing::TestClock clock_;
    testing::FakeTimers timers_;
    ManualClock manual_;
    std::shared_ptr<ForegroundAlarmService> service_;
    int playersMade_ = 0;
    testing::FakeAlarmPlayer* player_ = nullptr;
    int windowRaised_ = 0;
};

// The second call must replace the timers of the first: two enabled alarms leave 2 live timers,
// not 4. At the test clock's 10:00:30 both 7:00 and 8:00 have passed for the day, yet they are
// armed all the same. The disabled alarm is counted neither in the schedule nor in the log line.
TEST_F(ForegroundAlarmServiceTest, InitializingTwiceKeepsOneTimerPerEnabledAlarmAndOnePlayer) {
    initializeWith({alarmAt("a", 7, 0), alarmAt("b", 8, 0), alarmAt("off", 9, 0, {}, false)});
    initializeWith({alarmAt("a", 7, 0), alarmAt("b", 8, 0), alarmAt("off", 9, 0, {}, false)});
    EXPECT_EQ(service_->scheduledCount(), 2);
    EXPECT_EQ(timers_.live().size(), 2U);
    EXPECT_EQ(playersMade_, 1);
    EXPECT_TRUE(logged().contains(QStringLiteral("Foreground alarms initialized: 2")));
}

TEST_F(ForegroundAlarmServiceTest, ABlankSoundPathRingsTheBuiltInSignalWithoutAWarning) {
    AlarmModel alarm = alarmAt("a", 7, 0, {0, 1, 2, 3, 4, 5, 6});
    // A path of nothing but spaces counts as no path at all, which is why no warning is expected,
    // unlike for a path whose file is gone.
    alarm.soundPath = QStringLiteral("   ");
    initializeWith({alarm});
    ASSERT_TRUE(runTask(service_->ring(alarm)).ok());
    // The whole call order is fixed here: the player is silenced before a new source is loaded,
    // and looping and volume are set before play, so the sound is never heard with other settings.
    // The fake prints the volume 1.0 as "volume 1".
    EXPECT_EQ(script_->calls, (QStringList{"stop", "stop", QStringLiteral("asset ") + AlarmSoundLoader::kDefaultAsset,
                                           "loop", "volume 1", "play"}));
    EXPECT_FALSE(logged().contains(QStringLiteral("Alarm sound")));
    ASSERT_TRUE(AlarmRingingService::current());
    EXPECT_EQ(AlarmRingingService::current()->title, alarm.label);
    EXPECT_EQ(AlarmRingingService::current()->id, ForegroundAlarmService::ringingIdOf(alarm.id));
    EXPECT_EQ(windowRaised_, 1);
    // Two ids are in play: the published record carries the one derived by ringingIdOf(), while
    // the service reports the alarm's own id.
    EXPECT_EQ(service_->ringingId(), alarm.id);
}

// The file is never created, so the path is well formed but leads nowhere. The ringing still
// succeeds, with the fallback reported only in the log.
TEST_F(ForegroundAlarmServiceTest, AMissingSoundFileRingsTheBuiltInSignalWithAWarning) {
    AlarmModel alarm = alarmAt("a", 7, 0);
    alarm.soundPath = dir_.filePath(QStringLiteral("gone.mp3"));
    initializeWith({alarm});
    ASSERT_TRUE(runTask(service_->ring(alarm)).ok());
    EXPECT_TRUE(script_->calls.contains(QStringLiteral("asset ") + AlarmSoundLoader::kDefaultAsset));
    EXPECT_TRUE(logged().contains(QStringLiteral("Alarm sound is unavailable on Windows: ") + *alarm.soundPath +
                                  QStringLiteral("; using the bundled TORVELINA signal.")));
}

TEST_F(ForegroundAlarmServiceTest, AnUndecodableSoundFileRingsTheBuiltInSignalWithAWarning) {
    AlarmModel alarm = alarmAt("a", 7, 0);
    alarm.soundPath = dir_.filePath(QStringLiteral("broken.mp3"));
    QFile file(*alarm.soundPath);
    // The file has to exist, otherwise the missing-file case would be tested again and the player
    // would not be asked to open it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not audio");
    file.close();
    // This entry is what makes the opening fail; the fake player never reads the bytes written
    // above.
    script_->filesThatFail << *alarm.soundPath;
    initializeWith({alarm});
    ASSERT_TRUE(runTask(service_->ring(alarm)).ok());
    EXPECT_TRUE(script_->calls.contains(QStringLiteral("open ") + *alarm.soundPath));
    EXPECT_TRUE(script_->calls.contains(QStringLiteral("asset ") + AlarmSoundLoader::kDefaultAsset));
    EXPECT_TRUE(logged().contains(QStringLiteral("Alarm sound cannot be decoded on Windows: ")));
}

TEST_F(ForegroundAlarmServiceTest, AnExistingSoundFileIsWhatRings) {
    AlarmModel alarm = alarmAt("a", 7, 0);
    alarm.soundPath = dir_.filePath(QStringLiteral("wake.flac"));
    QFile file(*alarm.soundPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, because the fake opens every path that is not listed in
    // filesThatFail.
    file.close();
    initializeWith({alarm});
    ASSERT_TRUE(runTask(service_->ring(alarm)).ok());
    EXPECT_TRUE(script_->calls.contains(QStringLiteral("open ") + *alarm.soundPath));
    EXPECT_FALSE(script_->calls.join(' ').contains(QStringLiteral("asset")));
}

// Uses the timers instead of calling ring() directly, so the whole path from firing to switching
// off and arming again is covered.
TEST_F(ForegroundAlarmServiceTest, AOneTimeAlarmIsSwitchedOffInTheBoxOnceItRingsAndNotArmedAgain) {
    initializeWith({alarmAt("once", 10, 1), alarmAt("daily", 10, 2, {0, 1, 2, 3, 4, 5, 6})});
    // live() keeps the order of creation, so index 0 is the alarm listed first. Once its handle is
    // gone it drops out of the list, and index 0 below is "daily".
    timers_.live()[0]->fire();  // "once"
    drainEvents();
    EXPECT_FALSE(stored(QStringLiteral("once")));
    EXPECT_EQ(service_->scheduledCount(), 1);
    timers_.live()[0]->fire();  // "daily"
    drainEvents();
    EXPECT_TRUE(stored(QStringLiteral("daily")));
    // Already armed for tomorrow while its sound still plays.
    EXPECT_EQ(service_->scheduledCount(), 1);
    EXPECT_EQ(service_->ringingId(), QStringLiteral("daily"));
}

// Switching off waits for sound that really plays. If it came earlier, a one-time alarm that
// nobody heard would be lost.
TEST_F(ForegroundAlarmServiceTest, ASoundThatNeverStartsLeavesTheRecordShownAndTheAlarmArmedAgain) {
    // play() still returns success but the player never reports playing, so the service can learn
    // of the trouble only by running into its time limit.
    script_->startsPlaying = false;
    initializeWith({alarmAt("once", 10, 1)});
    timers_.live()[0]->fire();
    drainEvents();
    ASSERT_TRUE(AlarmRingingService::current());  // waiting for the sound
    // The start limit is measured on the manual clock, so the test passes it in one step without
    // waiting.
    manual_.advance(std::chrono::duration_cast<std::chrono::milliseconds>(ForegroundAlarmService::kStartLimit));
    drainEvents();
    EXPECT_TRUE(logged().contains(QStringLiteral("Windows foreground alarm failed: Alarm once")));
    EXPECT_TRUE(logged().contains(QStringLiteral("Windows alarm kept armed after a playback failure: Alarm once")));
    // The user still sees that it went off; the one-time alarm stays on for the next day.
    ASSERT_TRUE(AlarmRingingService::current());
    EXPECT_EQ(AlarmRingingService::current()->title, QStringLiteral("Alarm once"));
    EXPECT_TRUE(stored(QStringLiteral("once")));
    EXPECT_EQ(service_->scheduledCount(), 1);
    // The player is told to stop after the limit, so that a sound starting late cannot play on
    // after the ringing was given up.
    EXPECT_EQ(script_->calls.back(), QStringLiteral("stop"));
    // Its stop clears it.
    EXPECT_TRUE(runTask(AlarmRingingService::stop()).ok());
    EXPECT_FALSE(AlarmRingingService::current());
}

TEST_F(ForegroundAlarmServiceTest, StoppingSilencesTheSoundAndClearsTheRecord) {
    initializeWith({alarmAt("a", 10, 1)});
    ASSERT_TRUE(runTask(service_->ring(alarmAt("a", 10, 1))).ok());
    // Drops the calls made while the ringing began, so that the check below sees exactly one
    // "stop".
    script_->calls.clear();
    ASSERT_TRUE(runTask(AlarmRingingService::stop()).ok());
    EXPECT_EQ(script_->calls, QStringList{"stop"});
    EXPECT_FALSE(AlarmRingingService::current());
    EXPECT_FALSE(service_->ringingId());
}

// The alarms passed to cancel() are freshly built, so they are matched by content and not by
// object. Cancelling "b" takes the armed count from 2 to 1 and leaves the ringing alone;
// cancelling "a" removes its timer and its record together.
TEST_F(ForegroundAlarmServiceTest, CancellingTheRingingAlarmSilencesItAndCancellingAnotherDoesNot) {
    initializeWith({alarmAt("a", 10, 1), alarmAt("b", 11, 0)});
    ASSERT_TRUE(runTask(service_->ring(alarmAt("a", 10, 1))).ok());
    ASSERT_TRUE(runTask(service_->cancel(alarmAt("b", 11, 0))).ok());
    EXPECT_TRUE(AlarmRingingService::current());
    EXPECT_EQ(service_->scheduledCount(), 1);
    ASSERT_TRUE(runTask(service_->cancel(alarmAt("a", 10, 1))).ok());
    EXPECT_FALSE(AlarmRingingService::current());
    EXPECT_EQ(service_->scheduledCount(), 0);
}

// No stop comes between the two rings: the second takes over the one player and the one record, so
// "a" leaves no trace in either.
TEST_F(ForegroundAlarmServiceTest, ASecondAlarmReplacesTheFirstsSoundAndRecord) {
    initializeWith({alarmAt("a", 10, 1), alarmAt("b", 10, 1)});
    ASSERT_TRUE(runTask(service_->ring(alarmAt("a", 10, 1))).ok());
    ASSERT_TRUE(runTask(service_->ring(alarmAt("b", 10, 1))).ok());
    ASSERT_TRUE(AlarmRingingService::current());
    EXPECT_EQ(AlarmRingingService::current()->title, QStringLiteral("Alarm b"));
    EXPECT_EQ(service_->ringingId(), QStringLiteral("b"));
}

// Differs from a sound that never starts: here the alarm has already been heard, so the record is
// cleared instead of staying on screen.
TEST_F(ForegroundAlarmServiceTest, SoundThatBreaksOffAfterItStartedClearsTheRinging) {
    initializeWith({alarmAt("a", 10, 1)});
    ASSERT_TRUE(runTask(service_->ring(alarmAt("a", 10, 1))).ok());
    ASSERT_TRUE(player_);
    script_->calls.clear();
    // The error arrives on the failures stream after ring() has finished, so the service must
    // still be listening then. The events are drained before checking because it reacts
    // asynchronously.
    player_->fail(Error("the device went away"));
    drainEvents();
    EXPECT_TRUE(logged().contains(QStringLiteral("Windows alarm playback stopped unexpectedly: Alarm a")));
    EXPECT_FALSE(AlarmRingingService::current());
    EXPECT_FALSE(service_->ringingId());
    EXPECT_EQ(script_->calls, QStringList{"stop"});
}

// Leaves out the player factory and the window callback, and passes an empty switch-off callback.
// The alarm must stay armed, but no record is left, unlike when a player exists and its sound
// fails to start.
TEST_F(ForegroundAlarmServiceTest, WithoutAPlayerARingingFailsAndTheAlarmIsArmedAgain) {
    ForegroundAlarmService::Services services;
    services.now = clock_.reader();
    services.timers = timers_.factory();
    services.watchClockJumps = false;
    auto bare = std::make_shared<ForegroundAlarmService>(std::move(services));
    bare->initialize({std::make_shared<const AlarmModel>(alarmAt("a", 10, 1))}, {});
    // The fixture's own service is never initialized here, so the newest live timer belongs to the
    // bare one.
    timers_.live().back()->fire();
    drainEvents();
    EXPECT_TRUE(logged().contains(QStringLiteral("Windows alarm kept armed after a playback failure: Alarm a")));
    EXPECT_EQ(bare->scheduledCount(), 1);
    EXPECT_FALSE(AlarmRingingService::current());
}

}  // namespace
}  // namespace torvelina::alarm
