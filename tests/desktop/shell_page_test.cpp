// The desktop home on screen: sections, layout by width, pages kept alive, the navigation pane's
// highlights, the side pane's tabs, the transport bar without a track, and F11 / Escape.

#include "app/features/desktop/presentation/shell_page.h"
#include "app/core/navigation/back_handlers_provider.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/desktop_transport.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/providers/side_pane_tab_provider.h"
#include "app/features/desktop/presentation/shell_pages.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/desktop/presentation/transport/transport_track_info.h"
#include "app/features/window/presentation/providers/fullscreen_providers.h"
#include "app/shared/widgets/icon_button.h"
#include "ui/ui_test_support.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Runs the desktop shell against temporary preferences and checks what is on screen after
// navigation, resizing, key presses and back presses. Navigation goes through a shared index in
// the provider container: a test or a button writes it, and the shell follows by changing its
// section and the current page of its stack. Pages are made when first needed and then kept, so
// many checks compare widget pointers or count children by name. Changes reach the shell through
// the event loop, so a test has to settle before it looks at the result.
class ShellPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        container = prefs.container();
        shell = std::make_unique<ShellPage>(container.get());
        shell->resize(1920, 1080);
    }
    // The shell was built on a raw pointer to the container, so it is destroyed first and the
    // container is disposed of after it.
    void TearDown() override {
        shell.reset();
        container->dispose();
    }
    // Handling one event can post another, so a single pass may leave work behind. Five passes
    // give such chains time to finish.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The size is set before show(), so the first layout on screen already has the wanted width.
    // With the default height the 1080 from SetUp becomes 900, which leaves the width as the value
    // that the layout tests vary.
    void showAt(int width, int height = 900) {
        shell->resize(width, height);
        shell->show();
        settle();
    }
    void navigateTo(int index) {
        container->notifier(navigationIndexProvider).set(index);
        settle();
    }

    testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<ShellPage> shell;
};

TEST_F(ShellPageTest, OpensOnTheLibraryThenOnTheEqualizerAfterTheFirstFrame) {
    // Before the window is shown the section is the library. Showing it and running the event loop
    // moves the index to 2, the equalizer, with no navigation by the test.
    EXPECT_EQ(shell->section(), DesktopSection::library);
    showAt(1920);
    EXPECT_TRUE(shell->firstFrameShown());
    EXPECT_EQ(container->read(navigationIndexProvider), 2);
    EXPECT_EQ(shell->section(), DesktopSection::equalizer);
    EXPECT_EQ(shell->pageStack()->currentWidget(), shell->page(DesktopSection::equalizer));
    EXPECT_EQ(shell->page(DesktopSection::equalizer)->objectName(),
              QStringLiteral("windows-equalizer-surface"));
    EXPECT_TRUE(shell->navigationPane()->button(DesktopSection::equalizer)->selected());
}

TEST_F(ShellPageTest, AChosenStartPageOpensInsteadOfTheEqualizerAndVisitsAreRemembered) {
    // Each case gives the stored start section, the last visited index if there is one, and the
    // index that must be open after the first frames. "last" with a stored 9 opens 9, while
    // "sound" and "nonsense" both end on 0, the library.
    const struct {
        const char* stored;
        std::optional<std::int64_t> lastVisited;
        int opened;
    } cases[] = {{"player", std::nullopt, 1},  {"radio", std::nullopt, 5},
                 {"library", std::nullopt, 0}, {"last", 9, 9},
                 {"sound", std::nullopt, 0},   {"nonsense", std::nullopt, 0}};
    for (const auto& c : cases) {
        // Each case gets its own preferences and container, so an index remembered by one case
        // cannot decide where the next one opens.
        testing::TempPreferences local;
        local.store->setString(prefs::startupSectionV1.key(), QString::fromLatin1(c.stored));
        if (c.lastVisited) local.store->setInt(prefs::startupLastIndexV1.key(), *c.lastVisited);
        auto localContainer = local.container();
        {
            // The inner scope ends the page before its container is disposed of, the same order as
            // in TearDown.
            ShellPage page(localContainer.get());
            page.resize(1920, 1080);
            page.show();
            settle();
            EXPECT_EQ(localContainer->read(navigationIndexProvider), c.opened) << c.stored;
            // The visit is stored whichever start section was chosen, not just for "last". It is
            // read back right after the write, without settling.
            localContainer->notifier(navigationIndexProvider).set(7);
            EXPECT_EQ(local.reload()->getInt(prefs::startupLastIndexV1.key()), 7) << c.stored;
        }
        localContainer->dispose();
    }
}

TEST_F(ShellPageTest, AnUnlistedIndexShowsTheEqualizerAndSettingsHighlightsOnlyTheGear) {
    showAt(1920);
    // Index 4 belongs to no section of its own, so the shell falls back to the equalizer and
    // highlights that button too.
    navigateTo(4);
    EXPECT_EQ(shell->section(), DesktopSection::equalizer);
    EXPECT_TRUE(shell->navigationPane()->button(DesktopSection::equalizer)->selected());
    navigateTo(9);
    EXPECT_EQ(shell->pageStack()->currentWidget(), shell->page(DesktopSection::settings));
    // Settings has its own gear button outside the listed destinations, so none of them may stay
    // highlighted. The pane still records settings as the selected section in its inputs.
    for (const auto& destination : navigationDestinations())
        EXPECT_FALSE(shell->navigationPane()->button(destination.section)->selected());
    EXPECT_EQ(shell->navigationPane()->inputs().selected, DesktopSection::settings);
}

TEST_F(ShellPageTest, PagesAreMadeOnceAndKeptWhileHidden) {
    showAt(1920);
    // Asking for a page makes it if need be, so both pointers are valid before either section has
    // been opened by navigation. The later comparisons then show that leaving and returning does
    // not build a replacement.
    QWidget* library = shell->page(DesktopSection::library);
    QWidget* about = shell->page(DesktopSection::about);
    navigateTo(0);
    navigateTo(8);
    navigateTo(0);
    EXPECT_EQ(shell->page(DesktopSection::library), library);
    EXPECT_EQ(shell->page(DesktopSection::about), about);
    // The stack has a place for every section from the start, so the count is full although
    // several sections have not been opened here.
    EXPECT_EQ(shell->pageStack()->count(), kDesktopSectionCount);
}

// The object names the pages go by in the widget tree.
QString pageName(DesktopSection section) {
    // The equalizer's page has a name of its own; the others follow a pattern, so settings becomes
    // "page_settings".
    return section == DesktopSection::equalizer ? QString::fromLatin1(kEqualizerSurface)
                                                : QStringLiteral("page_") + desktopSectionName(section);
}

TEST_F(ShellPageTest, AStartMakesOnlyThePagesShownAndEachSectionKeepsOnePage) {
    showAt(1920);
    // The first frame, drawn before the window appears, has the library's section with an empty
    // slot; the equalizer after it is the one page made.
    for (const DesktopSection section : kDesktopSections) {
        // Pages are counted by object name because page() would make the missing ones and spoil
        // the check.
        const bool shown = section == DesktopSection::equalizer;
        EXPECT_EQ(shell->findChildren<QWidget*>(pageName(section)).size(), shown ? 1 : 0)
            << pageName(section).toStdString();
    }
    navigateTo(navigationIndexOf(DesktopSection::settings));
    // The page is looked up by name before page() is called, which proves that navigation itself
    // made it.
    QWidget* settings = shell->findChild<QWidget*>(QStringLiteral("page_settings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(shell->pageStack()->currentWidget(), settings);
    EXPECT_EQ(shell->page(DesktopSection::settings), settings);

    // The first round makes the pages still missing and the second returns to all of them. A page
    // rebuilt on a return would give a count above one in the check after the loop.
    for (int round = 0; round < 2; ++round) {
        for (const DesktopSection section : kDesktopSections) {
            navigateTo(navigationIndexOf(section));
            EXPECT_EQ(shell->pageStack()->currentWidget(), shell->page(section))
                << pageName(section).toStdString();
            EXPECT_TRUE(shell->page(section)->isVisible()) << pageName(section).toStdString();
        }
    }
    for (const DesktopSection section : kDesktopSections)
        EXPECT_EQ(shell->findChildren<QWidget*>(pageName(section)).size(), 1)
            << pageName(section).toStdString();
    EXPECT_EQ(shell->page(DesktopSection::settings), settings);
    EXPECT_EQ(shell->pageStack()->count(), kDesktopSectionCount);
}

TEST_F(ShellPageTest, AskingForAHiddenSectionsPageMakesItWithoutShowingIt) {
    showAt(1920);
    // findChild only looks, so this confirms that the alarm page does not exist before page() is
    // asked for it.
    EXPECT_EQ(shell->findChild<QWidget*>(QStringLiteral("page_alarm")), nullptr);
    QWidget* alarm = shell->page(DesktopSection::alarm);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->objectName(), QStringLiteral("page_alarm"));
    EXPECT_FALSE(alarm->isVisible());
    EXPECT_EQ(shell->section(), DesktopSection::equalizer);
    EXPECT_EQ(shell->pageStack()->currentWidget(), shell->page(DesktopSection::equalizer));
    // Opening the section must use the page made in advance: the count stays at one and the
    // pointer held from before becomes visible.
    navigateTo(navigationIndexOf(DesktopSection::alarm));
    EXPECT_EQ(shell->findChildren<QWidget*>(QStringLiteral("page_alarm")).size(), 1);
    EXPECT_TRUE(alarm->isVisible());
}

TEST_F(ShellPageTest, OnAChosenStartPageTheEqualizerPageIsNotMade) {
    testing::TempPreferences local;
    local.store->setString(prefs::startupSectionV1.key(), QStringLiteral("player"));
    auto localContainer = local.container();
    {
        ShellPage page(localContainer.get());
        page.resize(1920, 1080);
        page.show();
        settle();
        EXPECT_EQ(page.section(), DesktopSection::player);
        // Searching by name leaves the page unmade. With "player" as the start page, the equalizer
        // has not been needed yet.
        EXPECT_EQ(page.findChild<QWidget*>(QString::fromLatin1(kEqualizerSurface)), nullptr);
        // EQ fullscreen makes it to stand alone, and the normal layout takes it back after.
        localContainer->notifier(eqFullscreenProvider).setFullscreen(true);
        // The switch may take several turns of the event loop. The wait stops as soon as the shell
        // reports it, or after 40 settles, which is 200 passes, so a switch that never comes fails
        // the assertion below and does not hang the test.
        for (int i = 0; i < 40 && !page.eqFullscreen(); ++i) settle();
        ASSERT_TRUE(page.eqFullscreen());
        QWidget* equalizer = page.findChild<QWidget*>(QString::fromLatin1(kEqualizerSurface));
        ASSERT_NE(equalizer, nullptr);
        EXPECT_TRUE(equalizer->isVisible());
        localContainer->notifier(eqFullscreenProvider).setFullscreen(false);
        for (int i = 0; i < 40 && page.eqFullscreen(); ++i) settle();
        ASSERT_FALSE(page.eqFullscreen());
        // The same widget goes back into the normal layout. It is hidden there because the player
        // is still the current section, so taking it back must not change the page on show.
        EXPECT_EQ(page.page(DesktopSection::equalizer), equalizer);
        EXPECT_EQ(page.pageStack()->currentWidget(), page.page(DesktopSection::player));
        EXPECT_FALSE(equalizer->isVisible());
    }
    localContainer->dispose();
}

TEST_F(ShellPageTest, NavigationIsCompactBelow1080AndTheSidePaneComesAt1280) {
    showAt(1079);
    // The library is opened because the equalizer, where the shell starts, has no side pane even
    // at 1280. Without this step the side pane checks would say nothing about the width.
    navigateTo(0);
    EXPECT_EQ(shell->navigationPane()->width(), 72);
    EXPECT_FALSE(shell->navigationPane()->brandText()->isVisible());
    EXPECT_FALSE(shell->navigationPane()->groupHeader()->isVisible());
    // A compact button shows its name as a tooltip. At full width the tooltip is empty again.
    EXPECT_EQ(shell->navigationPane()->button(DesktopSection::alarm)->toolTip(), QStringLiteral("Alarm"));
    EXPECT_FALSE(shell->sidePane()->isVisible());
    showAt(1080);
    EXPECT_EQ(shell->navigationPane()->width(), 208);
    EXPECT_TRUE(shell->navigationPane()->groupHeader()->isVisible());
    EXPECT_EQ(shell->navigationPane()->groupHeader()->text(), QStringLiteral("TORVELINA SERVICES"));
    EXPECT_TRUE(shell->navigationPane()->button(DesktopSection::alarm)->toolTip().isEmpty());
    // One pixel on either side of the limit: 1279 still hides the side pane and 1280 shows it at a
    // width of 288.
    showAt(1279);
    EXPECT_FALSE(shell->sidePane()->isVisible());
    showAt(1280);
    EXPECT_TRUE(shell->sidePane()->isVisible());
    EXPECT_EQ(shell->sidePane()->width(), 288);
    // Width alone is not enough: at the same 1280 the equalizer, index 2, hides the side pane and
    // radio, index 5, brings it back.
    navigateTo(2);
    EXPECT_FALSE(shell->sidePane()->isVisible());
    navigateTo(5);
    EXPECT_TRUE(shell->sidePane()->isVisible());
}

TEST_F(ShellPageTest, AWindowMadeNarrowGetsCompactButtonsThatFitThePane) {
    showAt(1920);
    // The shell is laid out wide first, then shrunk below 1080. Starting narrow would miss buttons
    // that keep their width from the 208 pixel pane when it shrinks to 72.
    showAt(1000);
    settle();
    for (const auto& destination : navigationDestinations())
        EXPECT_LE(shell->navigationPane()->button(destination.section)->width(),
                  shell->navigationPane()->width());
}

TEST_F(ShellPageTest, NavigationButtonsWriteTheSharedIndex) {
    showAt(1920);
    // The click is checked at both ends: the button writes the shared index and the shell follows
    // it to the radio section.
    shell->navigationPane()->button(DesktopSection::radio)->click();
    settle();
    EXPECT_EQ(container->read(navigationIndexProvider), 5);
    EXPECT_EQ(shell->section(), DesktopSection::radio);
    shell->navigationPane()->settingsButton()->click();
    settle();
    EXPECT_EQ(container->read(navigationIndexProvider), 9);
}

TEST_F(ShellPageTest, TheSidePaneTabIsChosenAndKept) {
    showAt(1600);
    // The side pane is not shown on the equalizer, so the test moves to a section that has it.
    navigateTo(0);
    EXPECT_EQ(shell->sidePane()->shownTab(), SidePaneTab::library);
    shell->sidePane()->tabButton(SidePaneTab::signal)->click();
    settle();
    EXPECT_EQ(shell->sidePane()->shownTab(), SidePaneTab::signal);
    // The stored value is the tab's own name, "signal", not the "PATH" written on its button, so a
    // changed label leaves saved choices readable.
    EXPECT_EQ(prefs.reload()->getString(prefs::sidePaneTab.key()), QStringLiteral("signal"));
    EXPECT_EQ(shell->sidePane()->tabButton(SidePaneTab::signal)->text(), QStringLiteral("PATH"));
}

TEST_F(ShellPageTest, TheTransportBarRestsWithoutATrack) {
    showAt(1920);
    EXPECT_EQ(shell->transport()->trackInfo()->titleText(), QStringLiteral("No track selected"));
    EXPECT_FALSE(shell->transport()->playPauseButton()->isEnabled());
    EXPECT_EQ(shell->transport()->height(), 100);
}

TEST_F(ShellPageTest, F11SwitchesApplicationFullscreenAndEscapeLeavesIt) {
    showAt(1920);
    // Escape is pressed first with no fullscreen active, to show that it only leaves the mode and
    // does not toggle it as F11 does.
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(container->read(appFullscreenProvider));
    QTest::keyClick(shell.get(), Qt::Key_F11);
    // The wait is bounded at 20 settles, and the expectation after it reports a switch that did
    // not happen.
    for (int i = 0; i < 20 && !container->read(appFullscreenProvider); ++i) settle();
    EXPECT_TRUE(container->read(appFullscreenProvider));
    EXPECT_EQ(shell->navigationPane()->fullscreenButton()->materialIcon(), icons::fullscreenExitRounded);
    EXPECT_EQ(shell->navigationPane()->fullscreenButton()->toolTip(),
              QStringLiteral("Exit fullscreen mode (F11 or Esc)"));
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    for (int i = 0; i < 20 && container->read(appFullscreenProvider); ++i) settle();
    EXPECT_FALSE(container->read(appFullscreenProvider));
}

TEST_F(ShellPageTest, InEqFullscreenTheEqualizerStandsAloneAndKeepsItsState) {
    showAt(1920);
    QWidget* equalizer = shell->page(DesktopSection::equalizer);
    // A dynamic property belongs to the widget object, so finding 42 after the round trip shows
    // that the page kept its state and was not built anew.
    equalizer->setProperty("marker", 42);
    container->notifier(eqFullscreenProvider).setFullscreen(true);
    for (int i = 0; i < 40 && !shell->eqFullscreen(); ++i) settle();
    ASSERT_TRUE(shell->eqFullscreen());
    // The navigation pane and transport bar do not exist in this mode and their getters return
    // null. Pointers to them taken earlier must not be used across the switch.
    EXPECT_EQ(shell->navigationPane(), nullptr);
    EXPECT_EQ(shell->transport(), nullptr);
    EXPECT_TRUE(equalizer->isVisible());
    // F11 does nothing here; Escape leaves EQ fullscreen only.
    QTest::keyClick(shell.get(), Qt::Key_F11);
    settle();
    EXPECT_FALSE(container->read(appFullscreenProvider));
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    for (int i = 0; i < 40 && shell->eqFullscreen(); ++i) settle();
    ASSERT_FALSE(shell->eqFullscreen());
    EXPECT_EQ(shell->page(DesktopSection::equalizer), equalizer);
    EXPECT_EQ(equalizer->property("marker").toInt(), 42);
    // The normal layout is back, so the pane is fetched from the shell again and not from a
    // pointer saved before.
    ASSERT_NE(shell->navigationPane(), nullptr);
    EXPECT_TRUE(shell->navigationPane()->isVisible());
    EXPECT_TRUE(equalizer->isVisible());
    EXPECT_EQ(shell->pageStack()->count(), kDesktopSectionCount);
}

TEST_F(ShellPageTest, TheBackPressLeavesAFullscreenFirstThenGoesToTheOpenScreensHandlers) {
    showAt(1920);
    int asked = 0;
    bool consume = true;
    // The handler captures both variables by reference, so the test can change its answer later
    // and count its calls. They are declared before the registration and therefore outlive it.
    BackHandlerRegistration inner(*container->read(backHandlersProvider), [&] {
        ++asked;
        return consume;
    });
    container->notifier(appFullscreenProvider).setFullscreen(true);
    settle();
    // With application fullscreen on, the press is used up by leaving it, and the registered
    // handler is not asked.
    EXPECT_TRUE(shell->handleBackPress());
    settle();
    EXPECT_FALSE(container->read(appFullscreenProvider));
    EXPECT_EQ(asked, 0) << "leaving fullscreen takes the whole press";

    EXPECT_TRUE(shell->handleBackPress());
    EXPECT_EQ(asked, 1);
    consume = false;
    // The handler is asked again but declines, so the shell reports the press as unused.
    EXPECT_FALSE(shell->handleBackPress()) << "nothing consumed it, so the window may go on with it";
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace torvelina
