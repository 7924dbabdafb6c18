// The equalizer page over a controller of fakes: its switches and presets reach the controller,
// saving and deleting the user's presets go through their dialogs, the content follows the
// width and the side panel, and the visual clock sleeps with a paused player.

#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/eq/presentation/pages/eq_inspector.h"
#include "app/features/eq/presentation/pages/equalizer_header.h"
#include "app/features/eq/presentation/pages/equalizer_visuals.h"
#include "app/features/eq/presentation/pages/inspector_view.h"
#include "app/features/eq/presentation/pages/preset_strip.h"
#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/providers/eq_view_providers.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "eq/support/eq_controller_rig.h"
#include "eq/support/event_loop_steps.h"
#include "support/run_task.h"
#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using eq_test::ControllerRig;
using eq_test::settle;
using eq_test::settleUntil;

// Runs the page against a controller built by the rig. The tests act on widgets and then look at
// the controller's state or the calls its fakes recorded, or change the controller and look at the
// widgets. Much of this is asynchronous, so they wait with settle() or settleUntil() before
// checking.
class EqualizerPageTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::sync(lookupAppLocalizations(u"en").value()); }
    // Whatever the controller should load, such as rig.documents->stored, must be set before this
    // call, since rig.start() runs here. A page that is made but not shown lets a test tell apart
    // what construction and showing each set off.
    void open(bool withPreferences = true, bool shown = true) {
        rig.withPreferences = withPreferences;
        rig.start();
        std::vector<Override> overrides = prefs.overrides();
        // The page finds its controller and playback link through providers, so overriding both
        // puts the rig's controller and this test's link in their place.
        overrides.push_back(eqProvider.overrideWith([this](Ref&) { return rig.controller; }));
        overrides.push_back(eqPlaybackProvider.overrideWith([this](Ref&) { return link; }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        page = std::make_unique<EqualizerPage>(container.get());
        page->resize(1600, 900);
        if (shown) page->show();
        settle();
    }
    bool spectrumAsked() const {
        return std::ranges::any_of(rig.engine->calls,
                                   [](const auto& call) { return call.method == "enableWindowsSpectrumAnalyzer"; });
    }
    void TearDown() override {
        // The page was given a raw pointer to the container, so it goes first. A container exists
        // once open() has run, hence the check.
        page.reset();
        if (container) container->dispose();
    }
    template <class W>
    W* find(const QString& name) const {
        return page->findChild<W*>(name);
    }
    // The open dialog of that name, or none.
    static QDialog* dialog(const QString& name) {
        // Dialogs are top-level windows of their own, so those are searched. A closed dialog may
        // exist for a while before it is deleted, hence the test for visibility.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == name && d->isVisible()) return d;
        return nullptr;
    }
    void saveAs(const QString& name) {
        QTest::mouseClick(page->presetStrip()->saveChip(), Qt::LeftButton);
        // The click has to return while the dialog is open; a dialog run through exec() would hold
        // the test inside the click.
        QDialog* save = dialog(QStringLiteral("eqSavePresetDialog"));
        ASSERT_NE(save, nullptr);
        auto* field = save->findChild<QLineEdit*>(QStringLiteral("eqPresetNameField"));
        EXPECT_EQ(field->maxLength(), 40);
        field->setText(name);
        save->findChild<QPushButton*>(QStringLiteral("eqSavePresetSave"))->click();
        settle();
    }
    // Gives the text of the last snack bar found, or an empty string when there is none, so a test
    // can wait for the text to become non-empty.
    QString lastSnack() const {
        const QList<SnackBar*> bars = page->window()->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.back()->text();
    }

    testing::TempPreferences prefs;
    ControllerRig rig;
    std::shared_ptr<EqPlaybackLink> link = std::make_shared<EqPlaybackLink>();
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<EqualizerPage> page;
};

TEST_F(EqualizerPageTest, TheLiveSpectrumIsAskedForWhenThePageIsShownNotWhenItIsMade) {
    open(/*withPreferences=*/true, /*shown=*/false);
    EXPECT_FALSE(spectrumAsked());
    page->show();
    // The request may come after show() has returned, so the check is repeated until it holds
    // instead of being made once.
    EXPECT_TRUE(settleUntil([&] { return spectrumAsked(); }));
}

TEST_F(EqualizerPageTest, TheEqLettersSwitchTheEqualizerAndResetFlattensTheCurve) {
    // One 6 dB peak at 1 kHz in an enabled document: the switch has something to turn off and the
    // reset something to remove.
    rig.documents->stored = EqState::defaultDocument().copyWith(
        {.enabled = true,
         .parametricNodes = QList<eq::EqParametricNode>{
             {QStringLiteral("fluid_1"), eq::EqFilterType::peak, 1000.0, 6.0, 1.0, 1.0, true}}});
    open();
    EXPECT_EQ(page->objectName(), QStringLiteral("windows-equalizer-surface"));
    EqLetterToggle* letters = page->header()->letterToggle();
    EXPECT_EQ(letters->toolTip(), QStringLiteral("Equalizer is on. Tap to turn off"));
    QTest::mouseClick(letters, Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return !rig.state().document().enabled(); }));
    EXPECT_EQ(letters->toolTip(), QStringLiteral("Equalizer is off. Tap to turn on"));
    EXPECT_FALSE(rig.mediaPlayer->calls.empty());
    // The latest call is the one that counts, since earlier ones may date from when the equalizer
    // was still on.
    EXPECT_TRUE(rig.mediaPlayer->calls.back().filter.isEmpty())
        << "switched off, the media player filters nothing";

    QTest::mouseClick(page->header()->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return rig.state().document().parametricNodes().isEmpty(); }));
}

// Behind another section the page lets the equalizer's changes (every engine state while music
// plays) go by, and shows the latest when it is shown again.
TEST_F(EqualizerPageTest, AChangeMadeWhileThePageIsHiddenIsShownWhenItIsShownAgain) {
    open();
    EqLetterToggle* letters = page->header()->letterToggle();
    ASSERT_EQ(letters->toolTip(), QStringLiteral("Equalizer is off. Tap to turn on"));
    page->hide();
    testing_support::runTask(rig.controller->setEnabled(true));
    ASSERT_TRUE(settleUntil([&] { return rig.state().document().enabled(); }));
    // The controller is known to have changed by now, so the old text shows that the hidden page
    // did not redraw, not that the change came late.
    EXPECT_EQ(letters->toolTip(), QStringLiteral("Equalizer is off. Tap to turn on")) << "not redrawn while hidden";
    page->show();
    settle();
    EXPECT_EQ(letters->toolTip(), QStringLiteral("Equalizer is on. Tap to turn off"));
}

TEST_F(EqualizerPageTest, TheSignalControlPanelWorksNothingOutWhileHiddenAndCatchesUpWhenShown) {
    open();
    ASSERT_NE(page->inspector(), nullptr);
    // A copy, to be compared with the panel's view after two changes have been made behind the
    // hidden page, one through the playback link and one through the controller.
    const InspectorView before = page->inspector()->view();
    ASSERT_FALSE(before.balanceOffset);
    page->hide();
    EqPlaybackView offCentre = container->read(eqPlaybackProvider);
    offCentre.stereoBalanceDb = 3.0;
    link->follow(offCentre);
    testing_support::runTask(rig.controller->setEnabled(true));
    ASSERT_TRUE(settleUntil([&] { return rig.state().document().enabled(); }));
    EXPECT_EQ(page->inspector()->view(), before) << "not worked out while hidden";
    page->show();
    settle();
    EXPECT_TRUE(page->inspector()->view().balanceOffset);
    // The expected view is worked out afresh from the current state and the 3 dB offset, so the
    // panel must have taken in both changes made while it was hidden.
    EXPECT_EQ(page->inspector()->view(),
              InspectorView::of(rig.state(), 3.0, AppLocalizations::of(page.get())));
}

TEST_F(EqualizerPageTest, TheSpectrumPollRunsOnlyWhileThePageIsShown) {
    open(/*withPreferences=*/true, /*shown=*/false);
    EXPECT_FALSE(page->pollingSpectrum()) << "made, never shown";
    page->show();
    settle();
    EXPECT_TRUE(page->pollingSpectrum());
    page->hide();
    settle();
    EXPECT_FALSE(page->pollingSpectrum()) << "behind another section";
    page->show();
    settle();
    EXPECT_TRUE(page->pollingSpectrum());
}

TEST_F(EqualizerPageTest, ABuiltinChipAppliesItsCurveAndIsSelected) {
    open();
    EXPECT_TRUE(page->presetStrip()->isHidden());
    QTest::mouseClick(page->header()->presetsButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(page->presetStrip()->isVisible());
    EXPECT_TRUE(page->header()->presetsButton()->active());
    EXPECT_EQ(page->header()->presetsButton()->toolTip(), QStringLiteral("Hide presets"));
    EXPECT_EQ(page->presetStrip()->builtinChips().size(), 36);
    EXPECT_EQ(page->presetStrip()->builtinChips().front()->label(), QStringLiteral("Flat"));
    // This is the fourth chip; the first is Flat. Its label is kept as the key for finding the
    // chip again after the click, through chip(name).
    PresetChip* rock = page->presetStrip()->builtinChips()[3];
    const QString name = rock->label();
    QTest::mouseClick(rock, Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return rig.state().document().name() == name; }));
    EXPECT_EQ(rig.state().document().parametricNodes().size(), 10);
    EXPECT_TRUE(page->presetStrip()->chip(name)->selected());
    EXPECT_FALSE(page->presetStrip()->builtinChips().front()->selected());
}

TEST_F(EqualizerPageTest, SavingAndDeletingTheUsersPresetsGoThroughTheirDialogs) {
    open();
    QTest::mouseClick(page->header()->presetsButton(), Qt::LeftButton);
    settle();
    // The spaces are trimmed before the preset is stored, so its chip reads Mine. Saving also
    // makes the new preset the current one, which is why its chip is selected.
    saveAs(QStringLiteral("  Mine  "));
    ASSERT_TRUE(settleUntil([&] { return page->presetStrip()->userChips().size() == 1; }));
    PresetChip* mine = page->presetStrip()->userChips().front();
    EXPECT_EQ(mine->label(), QStringLiteral("Mine"));
    EXPECT_TRUE(mine->selected());

    // A built-in preset's name in other letter case, with spaces around it.
    saveAs(QStringLiteral(" FLAT "));
    ASSERT_TRUE(settleUntil([&] { return !lastSnack().isEmpty(); }));
    EXPECT_EQ(lastSnack(), QStringLiteral("This name is taken by a built-in preset"));
    // The refused save must leave the current document alone: its name is still that of the first
    // save.
    EXPECT_EQ(rig.state().document().name(), QStringLiteral("Mine"));

    // A long press on a built-in chip asks nothing; on a user chip it asks first.
    QTest::mousePress(page->presetStrip()->builtinChips()[1], Qt::LeftButton);
    // Holds the button 100 ms longer than the long-press time and lets the event loop run
    // meanwhile, so that the press can be recognised as long.
    QTest::qWait(PresetChip::kLongPressMs + 100);
    QTest::mouseRelease(page->presetStrip()->builtinChips()[1], Qt::LeftButton);
    EXPECT_EQ(dialog(QStringLiteral("eqDeletePresetDialog")), nullptr);
    QTest::mousePress(mine, Qt::LeftButton);
    QTest::qWait(PresetChip::kLongPressMs + 100);
    QTest::mouseRelease(mine, Qt::LeftButton);
    QDialog* confirm = dialog(QStringLiteral("eqDeletePresetDialog"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Delete preset “Mine”?"));
    confirm->findChild<QPushButton*>(QStringLiteral("eqDeletePresetCancel"))->click();
    settle();
    EXPECT_EQ(rig.controller->userPresets().size(), 1);

    // A right click asks as a long press does; Delete deletes.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(page->presetStrip()->userChips().front(), &menu);
    confirm = dialog(QStringLiteral("eqDeletePresetDialog"));
    ASSERT_NE(confirm, nullptr);
    confirm->findChild<QPushButton*>(QStringLiteral("eqDeletePresetDelete"))->click();
    ASSERT_TRUE(settleUntil([&] { return page->presetStrip()->userChips().isEmpty(); }));
    // The strip and the controller are both checked: the chip must go, and the user's preset with
    // it.
    EXPECT_TRUE(rig.controller->userPresets().isEmpty());
}

TEST_F(EqualizerPageTest, ASaveWithoutAPresetStoreShowsWhyNotThatTheNameIsTaken) {
    open(/*withPreferences=*/false);
    QTest::mouseClick(page->header()->presetsButton(), Qt::LeftButton);
    settle();
    // The rig was started without preferences, so there is nowhere to store the preset; the
    // message must give the controller's reason after its opening words.
    saveAs(QStringLiteral("Night"));
    ASSERT_TRUE(settleUntil([&] { return !lastSnack().isEmpty(); }));
    EXPECT_EQ(lastSnack(),
              QStringLiteral("Preset not saved: ") + QString::fromLatin1(EqController::kNoUserPresetStore));
}

TEST_F(EqualizerPageTest, TheRightColumnFollowsThePanelAndGoesUnderTheMetersWhenNarrow) {
    open();
    EXPECT_TRUE(page->wideLayout());
    EXPECT_TRUE(page->rightColumn()->isVisible());
    EXPECT_EQ(page->rightColumn()->width(), EqualizerPage::kRightColumnWidth);
    // Folds the panel away while the page is wide. It stays folded for the narrow part below,
    // where the column is shown in spite of that.
    container->notifier(eqSidePanelProvider).toggle();
    settle();
    EXPECT_FALSE(page->rightColumn()->isVisible());
    EXPECT_TRUE(page->header()->panelButton()->active());
    page->resize(700, 900);
    settle();
    EXPECT_FALSE(page->wideLayout());
    EXPECT_TRUE(page->rightColumn()->isVisible()) << "narrow: shown under the meters regardless";
    EXPECT_EQ(page->curveArea()->height(), 390);
    // Both positions are mapped to the page, since y values can be compared only within one
    // coordinate system; the larger y is the lower one.
    EXPECT_GT(page->rightColumn()->mapTo(page.get(), QPoint()).y(),
              page->meters()->mapTo(page.get(), QPoint()).y());
}

TEST_F(EqualizerPageTest, APausedPlayerLetsTheClockSleepAndDrawNothing) {
    open();
    EqPlaybackView playing;
    playing.hasTrack = true;
    playing.trackId = QStringLiteral("t1");
    playing.filePath = QStringLiteral("/nowhere/song.flac");
    playing.isPlaying = true;
    link->follow(playing);
    // The clock is known to run before the pause, so finding it inactive later means that it went
    // to sleep, not that it never started.
    page->visuals().wake();
    EXPECT_TRUE(page->visualTicker()->isActive());
    playing.isPlaying = false;
    link->follow(playing);
    ASSERT_TRUE(settleUntil([&] { return !page->visualTicker()->isActive(); }));
    // Read after the ticker has stopped, so a frame drawn in the next 300 ms would raise the count
    // and show a clock that still runs.
    const long long frames = page->visualFrames();
    QTest::qWait(300);
    EXPECT_EQ(page->visualFrames(), frames);
    EXPECT_FALSE(page->visualTicker()->isActive());
}

}  // namespace
}  // namespace torvelina
