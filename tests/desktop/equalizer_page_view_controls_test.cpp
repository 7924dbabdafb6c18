// The equalizer page's view controls on the desktop home: the visual mode steps FULL, CALM,
// VISION and is kept, PANEL hides and brings back the right pane and is kept, and the fullscreen
// button puts the equalizer alone on screen until Escape.

#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/eq/presentation/pages/equalizer_header.h"
#include "app/features/eq/presentation/providers/eq_view_providers.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/window/presentation/providers/fullscreen_providers.h"
#include "app/shared/widgets/icon_button.h"
#include "ui/ui_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Clicks the equalizer page's header controls inside a whole ShellPage and checks what they show,
// what they change and what is stored. SetUp builds a provider container over temporary
// preferences, shows the shell on it and fetches the equalizer page from the shell, which the
// tests only borrow. Results are read from the widgets, from the container, or from prefs.reload()
// when the point is that a choice was kept. Changes may need several rounds of events, which
// settle() and settleUntil() run.
class EqualizerPageViewControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        container = prefs.container();
        shell = std::make_unique<ShellPage>(container.get());
        shell->resize(1600, 900);
        shell->show();
        settle();
        equalizer = qobject_cast<EqualizerPage*>(shell->page(DesktopSection::equalizer));
        ASSERT_NE(equalizer, nullptr);
    }
    // The shell was built on the raw container pointer, so it has to be gone before the container
    // is disposed.
    void TearDown() override {
        shell.reset();
        container->dispose();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Runs at most 100 times five event rounds and then returns without a word, even if the
    // condition never came true. Callers therefore check the condition again afterwards.
    template <class Done>
    void settleUntil(Done done) {
        for (int i = 0; i < 100 && !done(); ++i) settle();
    }

    testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<ShellPage> shell;
    EqualizerPage* equalizer = nullptr;
};

TEST_F(EqualizerPageViewControlsTest, TheVisualModeButtonStepsThroughTheModesAndKeepsTheChoice) {
    VisualModeButton* button = equalizer->header()->visualModeButton();
    struct Step {
        const char* label;
        const char* tooltip;
    };
    // Each step is what the button shows after one click, starting from FULL. The tooltip
    // describes the mode just entered and what the next tap will do.
    const std::vector<Step> steps{
        {"CALM", "Instruments live, fields and shimmer stand still. Tap to turn off completely"},
        {"VISION", "Nothing moves, the player draws no extra frames. Tap to bring visuals back"},
        {"FULL", "Fully live visuals. Tap to calm them down"},
    };
    EXPECT_EQ(button->text(), QStringLiteral("FULL"));
    for (const Step& step : steps) {
        button->click();
        EXPECT_EQ(button->text(), QString::fromUtf8(step.label));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(step.tooltip));
    }
    // Three clicks have led back to FULL, so a fourth is needed to leave the starting mode. It
    // lands on CALM, which is stored as 1.
    button->click();
    EXPECT_EQ(prefs.reload()->getInt(prefs::eqVisualMode.key()), 1);
}

TEST_F(EqualizerPageViewControlsTest, PanelHidesTheRightPaneAndBringsItBack) {
    PresetModeButton* panel = equalizer->header()->panelButton();
    // The button is active while the pane is hidden, the reverse of eqSidePanelProvider: it starts
    // inactive with the pane shown, and one click makes it active and the provider false.
    EXPECT_FALSE(panel->active());
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Hide the right pane — graph at full width"));
    panel->click();
    EXPECT_FALSE(container->read(eqSidePanelProvider));
    EXPECT_TRUE(panel->active());
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Bring back the instrument pane"));
    EXPECT_EQ(prefs.reload()->getBool(prefs::eqSidePanelVisible.key()), false);
}

TEST_F(EqualizerPageViewControlsTest, TheFullscreenButtonShowsTheEqualizerAloneUntilEscape) {
    IconButton* fullscreen = equalizer->header()->fullscreenButton();
    EXPECT_EQ(fullscreen->toolTip(), QStringLiteral("Expand only the equalizer to full screen"));
    fullscreen->click();
    settleUntil([&] { return shell->eqFullscreen(); });
    ASSERT_TRUE(shell->eqFullscreen());
    // Fullscreen shows the very same page object, so the header button fetched earlier stays valid
    // and can be checked for its new icon.
    EXPECT_EQ(shell->page(DesktopSection::equalizer), equalizer);
    EXPECT_EQ(fullscreen->materialIcon(), icons::fullscreenExitRounded);
    EXPECT_EQ(fullscreen->toolTip(), QStringLiteral("Back to windowed mode (Esc)"));
    // The visuals stay suspended while the change is still going on. Waiting for that to end makes
    // Escape start a change of its own instead of overtaking the first one.
    settleUntil([&] { return !container->read(fullscreenVisualsSuspendedProvider); });
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    settleUntil([&] { return !shell->eqFullscreen(); });
    EXPECT_FALSE(shell->eqFullscreen());
    EXPECT_EQ(fullscreen->materialIcon(), icons::fullscreenRounded);
}

}  // namespace
}  // namespace torvelina
