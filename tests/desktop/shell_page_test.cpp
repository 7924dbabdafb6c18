// The desktop home on screen: sections, layout by width, pages kept alive, the navigation pane's
// highlights, the side pane's tabs, the transport bar without a track, and F11 / Escape.

#include "app/features/windows/presentation/windows_shell_page.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/windows/presentation/providers/windows_fullscreen_providers.h"
#include "app/features/windows/presentation/providers/windows_side_pane_tab_provider.h"
#include "app/features/windows/presentation/transport/transport_track_info.h"
#include "app/features/windows/presentation/widgets/icon_button.h"
#include "app/features/windows/presentation/windows_desktop_transport.h"
#include "app/features/windows/presentation/windows_navigation_pane.h"
#include "app/features/windows/presentation/windows_side_pane.h"
#include "ui/ui_test_support.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

class WindowsShellPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        container = prefs.container();
        shell = std::make_unique<WindowsShellPage>(container.get());
        shell->resize(1920, 1080);
    }
    void TearDown() override {
        shell.reset();
        container->dispose();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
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
    std::unique_ptr<WindowsShellPage> shell;
};

TEST_F(WindowsShellPageTest, OpensOnTheLibraryThenOnTheEqualizerAfterTheFirstFrame) {
    EXPECT_EQ(shell->section(), WindowsSection::library);
    showAt(1920);
    EXPECT_TRUE(shell->firstFrameShown());
    EXPECT_EQ(container->read(navigationIndexProvider), 2);
    EXPECT_EQ(shell->section(), WindowsSection::equalizer);
    EXPECT_EQ(shell->pageStack()->currentWidget(), shell->page(WindowsSection::equalizer));
    EXPECT_EQ(shell->page(WindowsSection::equalizer)->objectName(),
              QStringLiteral("windows-equalizer-surface"));
    EXPECT_TRUE(shell->navigationPane()->button(WindowsSection::equalizer)->selected());
}

TEST_F(WindowsShellPageTest, AnUnlistedIndexShowsTheEqualizerAndSettingsHighlightsOnlyTheGear) {
    showAt(1920);
    navigateTo(4);
    EXPECT_EQ(shell->section(), WindowsSection::equalizer);
    EXPECT_TRUE(shell->navigationPane()->button(WindowsSection::equalizer)->selected());
    navigateTo(9);
    EXPECT_EQ(shell->pageStack()->currentWidget(), shell->page(WindowsSection::settings));
    for (const auto& destination : windowsNavigationDestinations())
        EXPECT_FALSE(shell->navigationPane()->button(destination.section)->selected());
    EXPECT_EQ(shell->navigationPane()->inputs().selected, WindowsSection::settings);
}

TEST_F(WindowsShellPageTest, PagesAreMadeOnceAndKeptWhileHidden) {
    showAt(1920);
    QWidget* library = shell->page(WindowsSection::library);
    QWidget* about = shell->page(WindowsSection::about);
    navigateTo(0);
    navigateTo(8);
    navigateTo(0);
    EXPECT_EQ(shell->page(WindowsSection::library), library);
    EXPECT_EQ(shell->page(WindowsSection::about), about);
    EXPECT_EQ(shell->pageStack()->count(), kWindowsSectionCount);
}

TEST_F(WindowsShellPageTest, NavigationIsCompactBelow1080AndTheSidePaneComesAt1280) {
    showAt(1079);
    navigateTo(0);
    EXPECT_EQ(shell->navigationPane()->width(), 72);
    EXPECT_FALSE(shell->navigationPane()->brandText()->isVisible());
    EXPECT_FALSE(shell->navigationPane()->groupHeader()->isVisible());
    EXPECT_EQ(shell->navigationPane()->button(WindowsSection::alarm)->toolTip(), QStringLiteral("Alarm"));
    EXPECT_FALSE(shell->sidePane()->isVisible());
    showAt(1080);
    EXPECT_EQ(shell->navigationPane()->width(), 208);
    EXPECT_TRUE(shell->navigationPane()->groupHeader()->isVisible());
    EXPECT_EQ(shell->navigationPane()->groupHeader()->text(), QStringLiteral("TORVELINA SERVICES"));
    EXPECT_TRUE(shell->navigationPane()->button(WindowsSection::alarm)->toolTip().isEmpty());
    showAt(1279);
    EXPECT_FALSE(shell->sidePane()->isVisible());
    showAt(1280);
    EXPECT_TRUE(shell->sidePane()->isVisible());
    EXPECT_EQ(shell->sidePane()->width(), 288);
    navigateTo(2);
    EXPECT_FALSE(shell->sidePane()->isVisible());
    navigateTo(5);
    EXPECT_TRUE(shell->sidePane()->isVisible());
}

TEST_F(WindowsShellPageTest, AWindowMadeNarrowGetsCompactButtonsThatFitThePane) {
    showAt(1920);
    showAt(1000);
    settle();
    for (const auto& destination : windowsNavigationDestinations())
        EXPECT_LE(shell->navigationPane()->button(destination.section)->width(),
                  shell->navigationPane()->width());
}

TEST_F(WindowsShellPageTest, NavigationButtonsWriteTheSharedIndex) {
    showAt(1920);
    shell->navigationPane()->button(WindowsSection::radio)->click();
    settle();
    EXPECT_EQ(container->read(navigationIndexProvider), 5);
    EXPECT_EQ(shell->section(), WindowsSection::radio);
    shell->navigationPane()->settingsButton()->click();
    settle();
    EXPECT_EQ(container->read(navigationIndexProvider), 9);
}

TEST_F(WindowsShellPageTest, TheSidePaneTabIsChosenAndKept) {
    showAt(1600);
    navigateTo(0);
    EXPECT_EQ(shell->sidePane()->shownTab(), WindowsSidePaneTab::library);
    shell->sidePane()->tabButton(WindowsSidePaneTab::signal)->click();
    settle();
    EXPECT_EQ(shell->sidePane()->shownTab(), WindowsSidePaneTab::signal);
    EXPECT_EQ(prefs.reload()->getString(prefs::windowsSidePaneTab.key()), QStringLiteral("signal"));
    EXPECT_EQ(shell->sidePane()->tabButton(WindowsSidePaneTab::signal)->text(), QStringLiteral("PATH"));
}

TEST_F(WindowsShellPageTest, TheTransportBarRestsWithoutATrack) {
    showAt(1920);
    EXPECT_EQ(shell->transport()->trackInfo()->titleText(), QStringLiteral("No track selected"));
    EXPECT_FALSE(shell->transport()->playPauseButton()->isEnabled());
    EXPECT_EQ(shell->transport()->height(), 100);
}

TEST_F(WindowsShellPageTest, F11SwitchesApplicationFullscreenAndEscapeLeavesIt) {
    showAt(1920);
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(container->read(windowsAppFullscreenProvider));
    QTest::keyClick(shell.get(), Qt::Key_F11);
    for (int i = 0; i < 20 && !container->read(windowsAppFullscreenProvider); ++i) settle();
    EXPECT_TRUE(container->read(windowsAppFullscreenProvider));
    EXPECT_EQ(shell->navigationPane()->fullscreenButton()->materialIcon(), icons::fullscreenExitRounded);
    EXPECT_EQ(shell->navigationPane()->fullscreenButton()->toolTip(),
              QStringLiteral("Exit fullscreen mode (F11 or Esc)"));
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    for (int i = 0; i < 20 && container->read(windowsAppFullscreenProvider); ++i) settle();
    EXPECT_FALSE(container->read(windowsAppFullscreenProvider));
}

TEST_F(WindowsShellPageTest, InEqFullscreenTheEqualizerStandsAloneAndKeepsItsState) {
    showAt(1920);
    QWidget* equalizer = shell->page(WindowsSection::equalizer);
    equalizer->setProperty("marker", 42);
    container->notifier(windowsEqFullscreenProvider).setFullscreen(true);
    for (int i = 0; i < 40 && !shell->eqFullscreen(); ++i) settle();
    ASSERT_TRUE(shell->eqFullscreen());
    EXPECT_EQ(shell->navigationPane(), nullptr);
    EXPECT_EQ(shell->transport(), nullptr);
    EXPECT_TRUE(equalizer->isVisible());
    // F11 does nothing here; Escape leaves EQ fullscreen only.
    QTest::keyClick(shell.get(), Qt::Key_F11);
    settle();
    EXPECT_FALSE(container->read(windowsAppFullscreenProvider));
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    for (int i = 0; i < 40 && shell->eqFullscreen(); ++i) settle();
    ASSERT_FALSE(shell->eqFullscreen());
    EXPECT_EQ(shell->page(WindowsSection::equalizer), equalizer);
    EXPECT_EQ(equalizer->property("marker").toInt(), 42);
    ASSERT_NE(shell->navigationPane(), nullptr);
    EXPECT_TRUE(shell->navigationPane()->isVisible());
    EXPECT_TRUE(equalizer->isVisible());
    EXPECT_EQ(shell->pageStack()->count(), kWindowsSectionCount);
}

}  // namespace
}  // namespace torvelina
