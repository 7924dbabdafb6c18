// The desktop's sleep-timer and volume schedule pages over their notifiers: what the status card
// shows, presets that start and restart the timer, cancelling, and the schedule editor's tiles.

#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/playback/domain/sleep_timer_presets.h"
#include "app/features/playback/presentation/pages/sleep_timer_page.h"
#include "app/features/playback/presentation/pages/volume_schedule_page.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/playback/presentation/widgets/volume_schedule_sheet.h"
#include "app/shared/widgets/toggle_switch.h"
#include "app/features/playback/presentation/widgets/volume_slot_tile.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/utility_card.h"
#include "app/shared/widgets/utility_surface.h"
#include "platform/state/manual_clock.h"
#include "platform/state/providers.h"

#include <QCoroTask>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// Runs the real pages and notifiers in a provider container whose outer edges are replaced:
// preferences live in a temporary folder, time moves only when a test advances the clock, and
// pausing and volume changes are recorded instead of carried out. Tests open a page, click its
// controls, call settle() and then read the widgets or the records. The notifiers live in the
// container and not in the page, so a page can be closed and opened again while a timer runs.
class UtilityPagesTest : public ::testing::Test {
protected:
    // The replaced callbacks capture this fixture and the clock is passed by address, so the
    // container must be disposed while both still exist; the destructor sees to that. The time of
    // day is fixed at 12:30, which decides the slot in force.
    UtilityPagesTest() {
        container = std::make_shared<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(store),
            playback::playerClockProvider.overrideWithValue(&clock),
            playback::sleepTimerPausePlaybackProvider.overrideWithValue(
                playback::SleepTimerNotifier::PausePlayback([this]() -> QCoro::Task<> {
                    ++pauses;
                    co_return;
                })),
            playback::volumeScheduleSetVolumeProvider.overrideWithValue(
                playback::VolumeScheduleSetVolume([this](double volume) -> QCoro::Task<Result<void>> {
                    volumes.push_back(volume);
                    co_return {};
                })),
            playback::volumeScheduleNowProvider.overrideWithValue(
                std::function<QTime()>([] { return QTime(12, 30); })),
        });
    }
    ~UtilityPagesTest() override {
        // The pages hold a bare pointer to the container, so they go before it is disposed.
        sleepPage.reset();
        schedulePage.reset();
        container->dispose();
    }
    // Handling one event can queue another, so a single pass might leave widgets with old texts.
    // Three passes let short chains of updates finish.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void openSleepPage() {
        sleepPage = std::make_unique<SleepTimerPage>(container.get());
        sleepPage->resize(1000, 700);
        // The page must be shown, since Qt reports children of a hidden window as not visible and
        // the tests check visibility.
        sleepPage->show();
        settle();
    }
    // Finds a child by object name. The result is null when the name is absent or the widget is
    // not a W.
    template <class W = QWidget>
    W* in(QWidget* root, const char* name) const {
        return root->findChild<W*>(QString::fromLatin1(name));
    }
    QString countdown() const { return in<QLabel>(sleepPage.get(), "sleepTimerCountdown")->text(); }
    // The assertion leaves only this helper when the button is absent; the calling test carries on
    // and fails at its next check.
    void tapPreset(int minutes) {
        auto* preset = in<LabelledButton>(sleepPage.get(),
                                          QStringLiteral("sleepTimerPreset_%1").arg(minutes).toLatin1());
        ASSERT_NE(preset, nullptr);
        QTest::mouseClick(preset, Qt::LeftButton);
        settle();
    }

    // Must be declared before the store, whose initializer builds its file path from this folder.
    // The folder is deleted with the fixture.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store =
        PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    ManualClock clock;
    // Counts how often the timer asked for playback to pause.
    int pauses = 0;
    // Each volume the schedule asked for, oldest first.
    std::vector<double> volumes;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<SleepTimerPage> sleepPage;
    std::unique_ptr<VolumeSchedulePage> schedulePage;
};

TEST_F(UtilityPagesTest, WithNoTimerTheStatusCardIsOffAndPlain) {
    openSleepPage();
    auto* surface = sleepPage->findChild<UtilitySurface*>();
    EXPECT_EQ(surface->titleText(), QStringLiteral("SLEEP TIMER"));
    EXPECT_EQ(surface->subtitleText(),
              QStringLiteral("The player will stop the music after the selected time"));
    EXPECT_EQ(in<QLabel>(sleepPage.get(), "sleepTimerCaption")->text(), QStringLiteral("TIMER IS OFF"));
    EXPECT_EQ(countdown(), QStringLiteral("Music will keep playing without a time limit"));
    EXPECT_FALSE(in<QLabel>(sleepPage.get(), "sleepTimerHint")->isVisible());
    EXPECT_FALSE(in(sleepPage.get(), "sleepTimerCancel")->isVisible());
    EXPECT_FALSE(in<UtilityCard>(sleepPage.get(), "sleepTimerStatusCard")->active());
    EXPECT_EQ(in<QLabel>(sleepPage.get(), "sleepTimerPresetsCaption")->text(),
              QStringLiteral("CHOOSE A TIME"));
    QStringList labels;
    // Walks the preset constant itself, so the expected list pins its values and order as well as
    // the labels.
    for (int minutes : kSleepTimerPresetMinutes)
        labels << in<LabelledButton>(sleepPage.get(),
                                     QStringLiteral("sleepTimerPreset_%1").arg(minutes).toLatin1())
                      ->text();
    EXPECT_EQ(labels,
              (QStringList{"15 minutes", "30 minutes", "45 minutes", "1 hour", "90 minutes", "2 hours"}));
}

TEST_F(UtilityPagesTest, APresetStartsTheCountdownWhichTicksAndAnotherRestartsIt) {
    openSleepPage();
    tapPreset(90);
    EXPECT_EQ(countdown(), QStringLiteral("01:30:00"));
    EXPECT_EQ(in<QLabel>(sleepPage.get(), "sleepTimerCaption")->text(), QStringLiteral("TIMER IS RUNNING"));
    EXPECT_TRUE(in<QLabel>(sleepPage.get(), "sleepTimerHint")->isVisible());
    EXPECT_TRUE(in(sleepPage.get(), "sleepTimerCancel")->isVisible());
    EXPECT_TRUE(in<UtilityCard>(sleepPage.get(), "sleepTimerStatusCard")->active());
    // One second on the manual clock gives one tick, from "01:30:00" to "01:29:59".
    clock.advance(1s);
    settle();
    EXPECT_EQ(countdown(), QStringLiteral("01:29:59"));
    // A second preset replaces the time left and does not add to it. Below one hour the hours part
    // is gone.
    tapPreset(45);
    EXPECT_EQ(countdown(), QStringLiteral("45:00"));
    clock.advance(2s);
    settle();
    EXPECT_EQ(countdown(), QStringLiteral("44:58"));
}

TEST_F(UtilityPagesTest, CancellingTurnsTheCardOffAtOnceAndNothingPauses) {
    openSleepPage();
    tapPreset(15);
    QTest::mouseClick(in<QWidget>(sleepPage.get(), "sleepTimerCancel"), Qt::LeftButton);
    settle();
    EXPECT_EQ(in<QLabel>(sleepPage.get(), "sleepTimerCaption")->text(), QStringLiteral("TIMER IS OFF"));
    EXPECT_FALSE(in<UtilityCard>(sleepPage.get(), "sleepTimerStatusCard")->active());
    // Goes past the 15 minutes chosen, so a timer that had survived the cancel would have paused
    // by now.
    clock.advance(20min);
    EXPECT_EQ(pauses, 0);
}

TEST_F(UtilityPagesTest, TheTimerRunsOnWhileThePageIsGoneAndPausesWhenItEnds) {
    openSleepPage();
    tapPreset(15);
    // Destroys the page while the timer runs. The notifier in the container keeps counting.
    sleepPage.reset();
    // Stops one second short of the end: nothing may have paused yet, and the page opened next
    // must show the true remainder, "00:01".
    clock.advance(14min + 59s);
    EXPECT_EQ(pauses, 0);
    openSleepPage();
    EXPECT_EQ(countdown(), QStringLiteral("00:01"));
    clock.advance(1s);
    settle();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(in<QLabel>(sleepPage.get(), "sleepTimerCaption")->text(), QStringLiteral("TIMER IS OFF"));
}

// Adds the schedule page and replaces its time picker with one that answers at once. Each opening
// records the time offered in pickerOpenedAt; a set answer is handed straight back, and an empty
// one acts as a cancelled picker because the callback is never called. The sheet pointer is
// borrowed from the page and stays null until openSchedulePage() has run.
class VolumeSchedulePageTest : public UtilityPagesTest {
protected:
    void openSchedulePage() {
        schedulePage = std::make_unique<VolumeSchedulePage>(container.get());
        schedulePage->resize(1000, 900);
        schedulePage->show();
        settle();
        sheet = schedulePage->sheet();
        sheet->setPickTime([this](QWidget*, QTime initial, std::function<void(QTime)> chosen) {
            pickerOpenedAt.push_back(initial);
            if (answer) chosen(*answer);
        });
    }
    // Lists the times in tile order, so comparisons check the sorting too.
    QStringList times() const {
        QStringList shown;
        for (auto* tile : sheet->tiles()) shown << tile->timeChip()->text();
        return shown;
    }

    playback::VolumeScheduleSheet* sheet = nullptr;
    std::optional<QTime> answer;
    std::vector<QTime> pickerOpenedAt;
};

TEST_F(VolumeSchedulePageTest, TheEditorShowsTheDefaultSlotsOffWithDisabledSliders) {
    openSchedulePage();
    auto* surface = schedulePage->findChild<UtilitySurface*>();
    EXPECT_EQ(surface->titleText(), QStringLiteral("VOLUME SCHEDULE"));
    EXPECT_EQ(surface->subtitleText(), QStringLiteral("Automatic volume for different times of day"));
    EXPECT_EQ(times(), (QStringList{"07:00", "12:00", "18:00", "23:00"}));
    for (auto* tile : sheet->tiles()) {
        EXPECT_FALSE(tile->inForce());
        // A slider without an onChanged callback is how the tile shows it disabled.
        EXPECT_FALSE(tile->slider()->params().onChanged);
        EXPECT_TRUE(tile->removeButton()->isVisible());
    }
    EXPECT_EQ(sheet->tiles()[1]->percent()->text(), QStringLiteral("70%"));
    EXPECT_EQ(sheet->tiles()[0]->label()->text(), QStringLiteral("Morning"));
    EXPECT_TRUE(sheet->addButton()->isVisible());
}

TEST_F(VolumeSchedulePageTest, SwitchingOnMarksTheSlotInForceAndAppliesIt) {
    openSchedulePage();
    QTest::mouseClick(sheet->enabledSwitch(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(sheet->enabledSwitch()->isChecked());
    EXPECT_TRUE(sheet->tiles()[1]->inForce());  // 12:30 lies in the day slot
    EXPECT_FALSE(sheet->tiles()[0]->inForce());
    // Stops the test here if no volume was applied, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(volumes.empty());
    EXPECT_DOUBLE_EQ(volumes.back(), 0.7);
    // Calls the slider's callback directly, so the exact value 0.25 does not depend on pixel
    // positions.
    sheet->tiles()[1]->slider()->params().onChanged(0.25);
    settle();
    EXPECT_EQ(sheet->tiles()[1]->percent()->text(), QStringLiteral("25%"));
    // Reads the provider's state as well, to show that the change reached the notifier and not
    // just the tile.
    EXPECT_DOUBLE_EQ(container->read(playback::volumeScheduleProvider).slotList[1].volume, 0.25);
}

TEST_F(VolumeSchedulePageTest, AddingRemovingAndRetimingSlotsGoThroughTheNotifier) {
    openSchedulePage();
    answer = QTime(5, 59);
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(pickerOpenedAt.size(), 1u);
    // A new slot offers 15:00 at first, whatever the picker then returns.
    EXPECT_EQ(pickerOpenedAt[0], QTime(15, 0));
    // 05:59 is sorted in before 07:00, so the new slot becomes the first tile and is labelled by
    // its time.
    EXPECT_EQ(times(), (QStringList{"05:59", "07:00", "12:00", "18:00", "23:00"}));
    EXPECT_EQ(sheet->tiles()[0]->label()->text(), QStringLiteral("Night"));
    // A new time that passes another slot moves the tile; its label stays.
    answer = QTime(19, 5);
    QTest::mouseClick(sheet->tiles()[0]->timeChip(), Qt::LeftButton);
    settle();
    // Changing a slot offers its own current time, not the 15:00 of a new one.
    EXPECT_EQ(pickerOpenedAt.back(), QTime(5, 59));
    EXPECT_EQ(times(), (QStringList{"07:00", "12:00", "18:00", "19:05", "23:00"}));
    EXPECT_EQ(sheet->tiles()[3]->label()->text(), QStringLiteral("Night"));
    // A cancelled picker changes nothing.
    answer.reset();
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(times().size(), 5);
    // Index 3 is the 19:05 slot after the move, so the four defaults remain.
    QTest::mouseClick(sheet->tiles()[3]->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(times(), (QStringList{"07:00", "12:00", "18:00", "23:00"}));
}

TEST_F(VolumeSchedulePageTest, TheAddControlLeavesAtEightSlotsAndRemovalBelowThree) {
    openSchedulePage();
    answer = QTime(1, 0);
    for (int i = 0; i < 4; ++i) {
        // Gives 01:00 to 04:00, four different times, which with the four defaults make the limit
        // of eight.
        answer = QTime(1 + i, 0);
        sheet->addSlot();
        settle();
    }
    EXPECT_EQ(sheet->tiles().size(), 8);
    EXPECT_FALSE(sheet->addButton()->isVisible());
    QTest::mouseClick(sheet->tiles()[0]->removeButton(), Qt::LeftButton);
    settle();
    // Seven slots leave room for one more, so the control returns.
    EXPECT_TRUE(sheet->addButton()->isVisible());
    while (sheet->tiles().size() > 2) {
        // The first tile is fetched anew on each pass, as every removal changes the list.
        sheet->tiles()[0]->removeButton()->click();
        settle();
    }
    // At two slots no tile offers removal, so the schedule cannot shrink further through the page.
    for (auto* tile : sheet->tiles()) EXPECT_FALSE(tile->removeButton()->isVisible());
    // Reset brings back the default times even from the smallest schedule.
    QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(times(), (QStringList{"07:00", "12:00", "18:00", "23:00"}));
}

}  // namespace
}  // namespace torvelina
