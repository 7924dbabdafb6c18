// The alarm screens offscreen: the add-alarm sheet's proposals and what it saves, the page's cards
// (switch, delete with its question, read-only form) and the ringing overlay above the window.

#include "app/core/services/alarm_ringing_service.h"
#include "app/features/alarm/presentation/pages/alarm_page.h"
#include "app/features/alarm/presentation/providers/alarm_list_provider.h"
#include "app/features/alarm/presentation/ringing_alarm_overlay.h"
#include "app/features/alarm/presentation/widgets/add_alarm_sheet.h"
#include "app/features/alarm/presentation/widgets/alarm_card.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/message_dialog.h"
#include "app/shared/widgets/toggle_switch.h"
#include "alarm/support/alarm_fakes.h"
#include "platform/state/clock.h"
#include "support/drain_events.h"
#include "support/run_task.h"
#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace torvelina::alarm {
namespace {

using testing::alarmAt;
using testing_support::drainEvents;
using testing_support::runTask;

// Queued work done and closed sheets and dialogs deleted.
void settle() {
    // Qt does not deliver a deferred delete posted outside a running event loop during ordinary
    // event processing, so it is sent explicitly. The first pass lets queued work ask for
    // deletions, the last one runs what the deletions queued.
    drainEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    drainEvents();
}

// The sheet's save action, answering as the test says.
struct SaveRecorder {
    // Holds successful saves only, while calls counts each attempt, including those that are held
    // or fail.
    QList<AlarmModel> saved;
    std::optional<Error> failWith;
    bool hold = false;  // answers only once released
    std::shared_ptr<DelayCancellation> released = std::make_shared<DelayCancellation>();
    int calls = 0;
    // The returned function keeps a pointer to this recorder, so the recorder must outlive the
    // sheet that uses it; the tests declare it first.
    std::function<QCoro::Task<Result<void>>(AlarmModel)> action() {
        return [this](AlarmModel alarm) { return save(std::move(alarm)); };
    }
    // The call is counted before anything can suspend it, so a test can see that a save began
    // while its answer is still outstanding.
    QCoro::Task<Result<void>> save(AlarmModel alarm) {
        ++calls;
        if (hold) {
            // The hour is not meant to pass: the test cancels the delay through released, and the
            // save then goes on to its normal answer.
            auto never = Clock::system().delay(std::chrono::hours(1), released);
            (void)co_await never;
        }
        if (failWith) co_return *failWith;
        saved << alarm;
        co_return Result<void>{};
    }
};

// Pins the sheet's clock, by default to 08:00 on 15 January 2025, so that the proposed time and
// the id of a new alarm are predictable.
AddAlarmSheet::Setup setupWith(SaveRecorder& recorder, QDateTime now = QDateTime(QDate(2025, 1, 15), QTime(8, 0))) {
    AddAlarmSheet::Setup setup;
    setup.onSave = recorder.action();
    setup.now = [now] { return now; };
    return setup;
}

// From 23:59:30 the next whole minute is 00:00, so the hour has to wrap along with the minute.
TEST(AddAlarmSheet, ANewAlarmProposesTheNextMinuteAcrossMidnight) {
    SaveRecorder recorder;
    AddAlarmSheet sheet(setupWith(recorder, QDateTime(QDate(2025, 1, 15), QTime(23, 59, 30))));
    EXPECT_EQ(sheet.hour(), 0);
    EXPECT_EQ(sheet.minute(), 0);
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("alarm-time-text"))->text(), QStringLiteral("00:00"));
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("add-alarm-title"))->text(), QStringLiteral("New alarm"));
}

// Choosing Friday and then Monday gives {4, 0}, not sorted days. A second click on Friday takes
// out that entry only and leaves Monday checked.
TEST(AddAlarmSheet, DaysStayInTheOrderTheyWereChosen) {
    SaveRecorder recorder;
    AddAlarmSheet sheet(setupWith(recorder));
    sheet.findChild<QAbstractButton*>(QStringLiteral("alarm-day-4"))->click();  // Friday
    sheet.findChild<QAbstractButton*>(QStringLiteral("alarm-day-0"))->click();  // Monday
    EXPECT_EQ(sheet.repeatDays(), (QList<std::int64_t>{4, 0}));
    sheet.findChild<QAbstractButton*>(QStringLiteral("alarm-day-4"))->click();
    EXPECT_EQ(sheet.repeatDays(), QList<std::int64_t>{0});
    EXPECT_TRUE(sheet.findChild<QAbstractButton*>(QStringLiteral("alarm-day-0"))->isChecked());
}

// Spaces alone count as blank. Saving is tried both ways, by calling save() and through the
// button, and each sheet must deliver one alarm.
TEST(AddAlarmSheet, ABlankLabelSavesTheDefaultAndALabelIsTrimmed) {
    SaveRecorder recorder;
    AddAlarmSheet blank(setupWith(recorder));
    blank.findChild<QLineEdit*>(QStringLiteral("alarm-label-field"))->setFocus();
    QTest::keyClicks(blank.findChild<QLineEdit*>(QStringLiteral("alarm-label-field")), QStringLiteral("   "));
    blank.save();
    drainEvents();
    AddAlarmSheet wake(setupWith(recorder));
    QTest::keyClicks(wake.findChild<QLineEdit*>(QStringLiteral("alarm-label-field")), QStringLiteral("  Wake "));
    wake.findChild<QAbstractButton*>(QStringLiteral("alarm-save-button"))->click();
    drainEvents();
    ASSERT_EQ(recorder.saved.size(), 2);
    EXPECT_EQ(recorder.saved[0].label, QStringLiteral("Alarm"));
    EXPECT_EQ(recorder.saved[1].label, QStringLiteral("Wake"));
    // A new alarm: enabled, its id the creation time in epoch milliseconds, no vibration.
    EXPECT_TRUE(recorder.saved[0].isEnabled);
    // The id comes from the sheet's own clock, which is why the expected value can be computed
    // from the pinned 08:00.
    EXPECT_EQ(recorder.saved[0].id, QString::number(QDateTime(QDate(2025, 1, 15), QTime(8, 0)).toMSecsSinceEpoch()));
    EXPECT_FALSE(recorder.saved[0].vibrate);
    EXPECT_EQ(recorder.saved[0].hour, 8);
    // The clock reads 08:00, so the untouched proposal is 08:01.
    EXPECT_EQ(recorder.saved[0].minute, 1);
}

// The edited alarm is disabled and has a category of its own, so falling back to a new alarm's
// values would show. Just the time is changed; the id must stay the same for the save to replace
// the record instead of adding one.
TEST(AddAlarmSheet, EditingKeepsTheIdTheEnabledFlagAndTheCategory) {
    SaveRecorder recorder;
    AddAlarmSheet::Setup setup = setupWith(recorder);
    AlarmModel edited = alarmAt("1700000000000", 6, 15, {2}, /*enabled=*/false);
    edited.category = AlarmCategory::medicine;
    edited.soundPath = QStringLiteral("/music/wake.up.mp3");
    setup.editAlarm = edited;
    AddAlarmSheet sheet(std::move(setup));
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("add-alarm-title"))->text(), QStringLiteral("Edit alarm"));
    // Only the last suffix is dropped: "wake.up.mp3" is shown as "wake.up", not "wake".
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("alarm-selected-song-name"))->text(), QStringLiteral("wake.up"));
    // The replacement answers at once with 07:45, so no dialog opens and the new time is in place
    // when pickTime returns.
    sheet.setPickTime([](QWidget*, QTime, std::function<void(QTime)> chosen) { chosen(QTime(7, 45)); });
    sheet.pickTime();
    sheet.save();
    drainEvents();
    ASSERT_EQ(recorder.saved.size(), 1);
    const AlarmModel& saved = recorder.saved[0];
    EXPECT_EQ(saved.id, edited.id);
    EXPECT_FALSE(saved.isEnabled);
    EXPECT_EQ(saved.category, AlarmCategory::medicine);
    EXPECT_EQ(saved.hour, 7);
    EXPECT_EQ(saved.minute, 45);
    EXPECT_EQ(saved.repeatDays, QList<std::int64_t>{2});
}

// Covers both directions: a preset sound that is cleared must be saved as no value, and a picked
// one must be kept as its full path.
TEST(AddAlarmSheet, ClearingTheSoundSavesNoSoundAndPickingOneSavesItsPath) {
    SaveRecorder recorder;
    AddAlarmSheet::Setup setup = setupWith(recorder);
    setup.initialSoundPath = QStringLiteral("/music/first.flac");
    AddAlarmSheet sheet(std::move(setup));
    sheet.findChild<QAbstractButton*>(QStringLiteral("alarm-clear-song-button"))->click();
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("alarm-selected-song-name"))->text(), QStringLiteral("Choose a song"));
    sheet.save();
    drainEvents();
    ASSERT_EQ(recorder.saved.size(), 1);
    EXPECT_FALSE(recorder.saved[0].soundPath);

    // A second sheet starts without a sound, so the path checked below can only come from the
    // picker.
    AddAlarmSheet picking(setupWith(recorder));
    QString title;
    picking.setPickSound([&title](QWidget*, const QString& t) -> std::optional<QString> {
        title = t;
        return QStringLiteral("/music/bell.ogg");
    });
    picking.findChild<QAbstractButton*>(QStringLiteral("alarm-song-picker"))->click();
    EXPECT_EQ(title, QStringLiteral("Choose a song for the alarm"));
    EXPECT_EQ(picking.soundPath(), QStringLiteral("/music/bell.ogg"));
    // A dialog closed without a choice changes nothing.
    picking.setPickSound([](QWidget*, const QString&) { return std::optional<QString>(); });
    // The picker now returns an empty optional, which means cancelled and not cleared, so the
    // earlier choice must survive.
    picking.pickSound();
    EXPECT_EQ(picking.soundPath(), QStringLiteral("/music/bell.ogg"));
}

// The favourites come from a function in the setup. The picker receives that list and reports the
// choice through a callback; the station's name then replaces the placeholder, and its name and
// address are both stored in the alarm.
TEST(AddAlarmSheet, TheWakeUpStationComesFromTheFavourites) {
    SaveRecorder recorder;
    AddAlarmSheet::Setup setup = setupWith(recorder);
    setup.favorites = [] {
        return QList<radio::RadioStation>{{QStringLiteral("1"), QStringLiteral("Morning FM"), QStringLiteral("https://a.test/s")}};
    };
    AddAlarmSheet sheet(std::move(setup));
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("alarm-radio-caption"))->text(), QStringLiteral("Wake-up radio"));
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("alarm-selected-radio-name"))->text(),
              QStringLiteral("Choose a station"));
    sheet.setPickStation([](QWidget*, const QList<radio::RadioStation>& favorites, const QString&,
                            std::function<void(radio::RadioStation)> chosen) { chosen(favorites.first()); });
    sheet.findChild<QAbstractButton*>(QStringLiteral("alarm-radio-picker"))->click();
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("alarm-selected-radio-name"))->text(), QStringLiteral("Morning FM"));
    sheet.save();
    drainEvents();
    ASSERT_EQ(recorder.saved.size(), 1);
    EXPECT_EQ(recorder.saved[0].radioUrl, QStringLiteral("https://a.test/s"));
    EXPECT_EQ(recorder.saved[0].radioName, QStringLiteral("Morning FM"));
}

// The setup supplies no favourites, so asking for a station must open an explanation. The sheet is
// a child of the window, which deletes it, and the dialog is looked up in the window as well.
TEST(AddAlarmSheet, WithoutFavouritesItSaysWhereTheyComeFrom) {
    SaveRecorder recorder;
    QWidget window;
    window.resize(800, 600);
    auto* sheet = new AddAlarmSheet(setupWith(recorder), &window);
    sheet->pickStation();
    auto* dialog = window.findChild<MessageDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message-dialog-title"))->text(),
              QStringLiteral("No favorite stations yet"));
}

// The first half holds a save open to test the guard against a second one; the second half lets a
// save fail and checks that the user can try again with the input intact.
TEST(AddAlarmSheet, ASecondSaveWhileSavingDoesNothingAndAFailureIsToldAndKeepsTheSheet) {
    SaveRecorder recorder;
    recorder.hold = true;
    AddAlarmSheet held(setupWith(recorder));
    // This save suspends inside the recorder, so the next call meets a sheet that is still saving
    // and must not reach the recorder.
    held.save();
    held.save();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(held.saving());
    EXPECT_FALSE(held.findChild<QAbstractButton*>(QStringLiteral("alarm-save-button"))->isEnabled());
    // Releasing the delay lets the one pending save finish; a second entry would mean that the
    // ignored call had been queued.
    recorder.released->cancel();
    drainEvents();
    EXPECT_EQ(recorder.saved.size(), 1);

    SaveRecorder failing;
    failing.failWith = Error("The alarm could not be stored");
    QWidget window;
    window.resize(800, 600);
    bool closed = false;
    AddAlarmSheet::Setup setup = setupWith(failing);
    setup.close = [&closed] { closed = true; };
    auto* sheet = new AddAlarmSheet(std::move(setup), &window);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("alarm-label-field")), QStringLiteral("Pills"));
    sheet->save();
    drainEvents();
    // After a failure the sheet must not call close and must leave the saving state, or the user
    // could neither correct nor repeat the save. The dialog shows the error's own text.
    EXPECT_FALSE(closed);
    EXPECT_FALSE(sheet->saving());
    auto* dialog = window.findChild<MessageDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message-dialog-title"))->text(),
              QStringLiteral("Alarm not enabled"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message-dialog-text"))->text(),
              QStringLiteral("The alarm could not be stored"));
    EXPECT_EQ(sheet->findChild<QLineEdit*>(QStringLiteral("alarm-label-field"))->text(), QStringLiteral("Pills"));
}

// Builds the page in a window that is never shown, on a provider container that takes its
// overrides from temporary preferences. Records that should be there from the start go into the
// box before open(); later changes go through list().
class AlarmPageTest : public ::testing::Test {
protected:
    void SetUp() override { AlarmRingingService::dismiss(); }
    void TearDown() override {
        // The page goes first: it has two owners, this pointer and its parent window, and deleting
        // it here takes it out of the window's children. The container follows last because the
        // page was built on a reference to it.
        page.reset();
        window.reset();
        if (container) container->dispose();
        AlarmRingingService::dismiss();
    }
    // Overrides given by the test are added after those of the preferences. Waiting for started()
    // and then draining events means the cards match the stored alarms when open() returns.
    void open(std::vector<Override> extra = {}) {
        std::vector<Override> overrides = prefs.overrides();
        for (auto& o : extra) overrides.push_back(std::move(o));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        page = std::make_unique<AlarmPage>(*container, false, window.get());
        page->resize(1000, 800);
        runTask(container->notifier(alarmListProvider).started());
        drainEvents();
    }
    AlarmListNotifier& list() { return container->notifier(alarmListProvider); }

    torvelina::testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AlarmPage> page;
};

TEST_F(AlarmPageTest, AnEmptyListSaysSoAndTheNoticeTellsWhenAlarmsRing) {
    open();
    // isHidden is asked rather than isVisible, because in a window that was never shown isVisible
    // is false for each child.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("alarm-empty-state"))->isHidden());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("alarm-empty-title"))->text(), QStringLiteral("No alarms"));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("alarm-notice-text"))->text().startsWith(QStringLiteral("On Linux")));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("alarm-add-button")));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("alarm-back-button")));
}

// Follows one alarm through the whole page: the sheet saves it, the list notifier stores and arms
// it, the page draws a card, and the card's switch disarms it again. The service's count goes from
// 1 to 0.
TEST_F(AlarmPageTest, AnAlarmSavedInTheSheetBecomesACardAndItsSwitchTurnsItOff) {
    open();
    page->findChild<QAbstractButton*>(QStringLiteral("alarm-add-button"))->click();
    AddAlarmSheet* sheet = page->sheet();
    ASSERT_TRUE(sheet);
    sheet->setPickTime([](QWidget*, QTime, std::function<void(QTime)> chosen) { chosen(QTime(6, 30)); });
    sheet->pickTime();
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("alarm-label-field")), QStringLiteral("Run"));
    sheet->findChild<QAbstractButton*>(QStringLiteral("alarm-save-button"))->click();
    // Plain draining is not enough here, since the closed sheet has to be deleted as well before
    // the page is asked for it.
    settle();
    EXPECT_FALSE(page->sheet());  // closed once saved
    ASSERT_EQ(page->cards().size(), 1);
    AlarmCard* card = page->cards().first();
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("alarm-card-time"))->text(), QStringLiteral("06:30"));
    EXPECT_EQ(prefs.alarmService->scheduledCount(), 1);
    card->enabledSwitch()->click();
    drainEvents();
    // The card is fetched again because the change of the list may have replaced the earlier card
    // object.
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_FALSE(page->cards().first()->alarm().isEnabled);
    EXPECT_FALSE(page->cards().first()->enabledSwitch()->isChecked());
    EXPECT_EQ(prefs.alarmService->scheduledCount(), 0);
}

// The question names the alarm by its time and label, so the user can see which one is meant.
// Declining must leave the card, confirming must remove it.
TEST_F(AlarmPageTest, DeletingAsksFirstAndOnlyYesDeletes) {
    open();
    ASSERT_TRUE(runTask(list().addAlarm(alarmAt("a", 7, 0))).ok());
    drainEvents();
    ASSERT_EQ(page->cards().size(), 1);
    page->cards().first()->findChild<QAbstractButton*>(QStringLiteral("alarm-delete-a"))->click();
    auto* question = window->findChild<MessageDialog*>();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("message-dialog-text"))->text(),
              QStringLiteral("07:00 · Alarm a"));
    question->findChild<QPushButton*>(QStringLiteral("alarm-cancel-delete"))->click();
    // The declined dialog has to be deleted before the next one opens; otherwise the lookup in the
    // window could return the old one.
    settle();
    EXPECT_EQ(page->cards().size(), 1);
    page->cards().first()->findChild<QAbstractButton*>(QStringLiteral("alarm-delete-a"))->click();
    auto* again = window->findChild<MessageDialog*>();
    ASSERT_TRUE(again);
    again->findChild<QPushButton*>(QStringLiteral("alarm-confirm-delete"))->click();
    drainEvents();
    EXPECT_TRUE(page->cards().isEmpty());
}

// The record is put straight into the box before the page opens, because without support the
// notifier stores nothing. The add and delete buttons must not exist at all, whereas the switch is
// present but disabled.
TEST_F(AlarmPageTest, WithoutSchedulingSupportThePageIsReadOnly) {
    std::vector<Override> extra;
    extra.push_back(alarmSchedulingSupportedProvider.overrideWithValue(false));
    ASSERT_TRUE(prefs.records->box(QStringLiteral("alarms"))
                    ->put(store::BoxKey(QStringLiteral("a")),
                          store::RecordPtr(std::make_shared<AlarmModel>(alarmAt("a", 7, 0))))
                    .ok());
    open(std::move(extra));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("alarm-add-button")));
    ASSERT_EQ(page->cards().size(), 1);
    AlarmCard* card = page->cards().first();
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("alarm-delete-a")));
    EXPECT_FALSE(card->enabledSwitch()->isEnabled());
    // A click on the card itself must not open the sheet for editing.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    drainEvents();
    EXPECT_FALSE(page->sheet());
}

// Holds the stop open so that the state in between can be observed: the overlay stays up with its
// button disabled until the stop has finished, and a second request in that time must not reach
// the hook.
TEST(RingingAlarmOverlay, ShowsTheRingingRecordAndAStopPressedTwiceStopsOnce) {
    AlarmRingingService::dismiss();
    int stops = 0;
    // The stop is under way until the test lets it end.
    auto release = std::make_shared<DelayCancellation>();
    // The hook is set through a static call and refers to the local counter, so it has to be
    // removed before the test ends.
    AlarmRingingService::setStopHook([&stops, release]() -> QCoro::Task<Result<void>> {
        ++stops;
        auto held = Clock::system().delay(std::chrono::hours(1), release);
        (void)co_await held;
        co_return Result<void>{};
    });
    QWidget window;
    window.resize(1000, 700);
    auto* overlay = new RingingAlarmOverlay(&window);
    overlay->resize(window.size());
    EXPECT_TRUE(overlay->isHidden());
    AlarmRingingService::show({7, QDateTime(QDate(2025, 1, 15), QTime(6, 5)), QStringLiteral("Wake up")});
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("ringingAlarmTime"))->text(), QStringLiteral("06:05"));
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("ringingAlarmTitle"))->text(), QStringLiteral("Wake up"));
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("ringingAlarmTriggered"))->text(),
              QStringLiteral("Alarm triggered"));
    overlay->stopButton()->click();
    EXPECT_TRUE(overlay->stopping());
    EXPECT_FALSE(overlay->stopButton()->isEnabled());
    // Called directly because a disabled button ignores clicks; this tests the overlay's own
    // guard.
    overlay->stopAlarm();
    drainEvents();
    // Still shown, since the stop has not ended; hiding it earlier would suggest silence while the
    // alarm might still sound.
    EXPECT_FALSE(overlay->isHidden());
    release->cancel();
    drainEvents();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(AlarmRingingService::current());
    AlarmRingingService::setStopHook({});
}

// The phrase has 47 characters, so eight repeats make 376, more than the overlay shows. The cut
// text must be shorter and end with the single ellipsis character U+2026, not three dots.
TEST(RingingAlarmOverlay, ALongLabelIsCutAndASecondAlarmReplacesTheFirst) {
    AlarmRingingService::dismiss();
    QWidget window;
    window.resize(800, 600);
    auto* overlay = new RingingAlarmOverlay(&window);
    overlay->resize(window.size());
    const QString longLabel = QString(QStringLiteral("Take the blue pills with a full glass of water ")).repeated(8);
    AlarmRingingService::show({1, QDateTime(QDate(2025, 1, 15), QTime(6, 5)), longLabel});
    const QString shown = overlay->findChild<QLabel*>(QStringLiteral("ringingAlarmTitle"))->text();
    EXPECT_LT(shown.size(), longLabel.size());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    // Shown without dismissing the first, so the new record has to take its place in both labels.
    AlarmRingingService::show({2, QDateTime(QDate(2025, 1, 15), QTime(6, 10)), QStringLiteral("Second")});
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("ringingAlarmTime"))->text(), QStringLiteral("06:10"));
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("ringingAlarmTitle"))->text(), QStringLiteral("Second"));
    AlarmRingingService::dismiss();
    // One dismiss is enough after two alarms: the first was replaced, not queued behind the
    // second.
    EXPECT_TRUE(overlay->isHidden());
}

}  // namespace
}  // namespace torvelina::alarm
