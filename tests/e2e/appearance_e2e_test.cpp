// How the program looks, changed in the running program: the player menu's "Appearance" opens
// the skin cards; the "cyber" card re-dresses the player page at once (its title in cyber's
// accent) and the next start comes up in cyber. The studio card, then richness 1, stores "bare"
// and the preview loses its level bars; in the accent dialog the code 1A2B3C recolours the player
// page and "Cancel" brings back the accent it had.

#include "app/app/torvelina_audio_app.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/pages/skin_selection_page.h"
#include "app/features/player/presentation/pages/studio_page.h"
#include "app/features/player/presentation/widgets/accent_color_dialog.h"
#include "app/features/player/presentation/widgets/player_header.h"
#include "app/features/player/presentation/widgets/player_menu.h"
#include "app/features/player/presentation/widgets/skin_cards.h"
#include "app/features/player/presentation/widgets/studio_live_preview.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/player_screen_fixture.h"
#include "e2e/support/screenshot_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Drives the running program through its own widgets and judges the result from the skin provider,
// the stored preferences and the pixels of the player's title. A test starts on the player page,
// goes through the header menu to the skin cards, and may go on from there to the studio and its
// accent dialog. Mouse clicks only send events, so each step that changes page, skin or dialog is
// followed by a bounded wait before its result is used. The preferences outlive a program
// instance, which lets one test compare two starts.
class AppearanceEndToEndTest : public PlayerScreenEndToEndTest {
protected:
    // The menu button, then the "Appearance" row, as the user clicks them.
    static bool openAppearance(player::PlayerPage* page) {
        QTest::mouseClick(page->header()->menuButton(), Qt::LeftButton);
        // The row's height sets the click point below, so the menu has to be on show before the
        // row is measured.
        if (!InProcessProgram::waitUntil([&] { return page->headerMenu()->isVisible(); }, 5s)) return false;
        QWidget* row = page->headerMenu()->row(player::PlayerMenuItem::skin);
        if (!row) return false;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
        // True means only that the row was clicked; callers still wait for the page itself with
        // shownPage().
        return true;
    }
    template <class Page>
    static Page* shownPage(InProcessProgram& program) {
        Page* found = nullptr;
        // The wait's own result can be dropped: `found` is set only when every condition holds, so
        // a timeout returns null.
        InProcessProgram::waitUntil(
            [&] {
                auto* top = program.root() ? qobject_cast<Page*>(program.root()->navigator().top()) : nullptr;
                // A page still sliding in is not accepted, because a click aimed at a widget's
                // position could miss while it moves.
                if (!top || program.root()->navigator().isAnimating() || !top->isVisible()) return false;
                found = top;
                return true;
            },
            10s);
        return found;
    }
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    // Whether the player's title is drawn with that colour somewhere in its letters.
    static bool titleShows(InProcessProgram& program, const QColor& colour) {
        auto* caption = program.find<QLabel>(QStringLiteral("playerHeaderCaption"));
        if (!caption) return false;
        // grab() renders the label itself instead of reading the screen, so the title can be
        // checked even while the studio page or the dialog is in front.
        const QImage image = caption->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The three channel differences are added up and may total 6. For 1A2B3C, which is
                // (26, 43, 60), a pixel of (28, 41, 62) differs by 2 + 2 + 2 = 6 and matches; (29,
                // 41, 62) gives 7 and does not. One matching pixel is enough, since smoothed
                // letter edges blend with the background.
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <=
                    6)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(AppearanceEndToEndTest, TheCyberCardReDressesThePlayerAndTheNextStartComesUpInCyber) {
    const QString song = tone(QStringLiteral("Song.flac"), 440, 30);
    // Taken from the skin's own definition, so a changed cyber accent needs no change here.
    const QColor cyberAccent = PlayerSkin::byId(QStringLiteral("cyber")).accent;
    {
        // The inner block ends the first program before the second one starts.
        InProcessProgram program({song});
        auto* page = startOn(program);
        ASSERT_NE(page, nullptr);
        // The starting skin must not show this colour already, or finding it later would prove
        // nothing.
        EXPECT_FALSE(titleShows(program, cyberAccent));
        ASSERT_TRUE(openAppearance(page));
        auto* skins = shownPage<player::SkinSelectionPage>(program);
        ASSERT_NE(skins, nullptr) << "the appearance page did not open";
        EXPECT_EQ(skins->title()->text(), QStringLiteral("APPEARANCE"));
        click(skins->skinCard(QStringLiteral("cyber")));
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return program.container().read(skinProvider).id == QStringLiteral("cyber"); }, 5s));
        // A condition that is never true makes this a plain pause of 500 ms in which events are
        // still handled, so the new skin can be drawn before the screenshot.
        InProcessProgram::waitUntil([] { return false; }, 500ms);
        EXPECT_TRUE(skins->skinCard(QStringLiteral("cyber"))->isCurrent());
        EXPECT_TRUE(
            program.screenshot().save(screenshotDir() + QStringLiteral("/appearance_skins_1400x900.png")));

        click(skins->backButton());
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 5s));
        EXPECT_TRUE(titleShows(program, cyberAccent)) << "the player's title is not in cyber's accent";
    }
    // No card is clicked in this run, so cyber can only come from what the first run stored.
    InProcessProgram again({song});
    ASSERT_NE(startOn(again), nullptr);
    EXPECT_EQ(again.container().read(skinProvider).id, QStringLiteral("cyber"));
    EXPECT_TRUE(titleShows(again, cyberAccent));
}

TEST_F(AppearanceEndToEndTest, TheStudioStoresBareAndTheAccentDialogRecoloursUntilCancel) {
    const QString song = tone(QStringLiteral("Song.flac"), 440, 30);
    InProcessProgram program({song});
    auto* page = startOn(program);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(openAppearance(page));
    auto* skins = shownPage<player::SkinSelectionPage>(program);
    ASSERT_NE(skins, nullptr);
    click(skins->studioCard());
    auto* studio = shownPage<player::StudioPage>(program);
    ASSERT_NE(studio, nullptr) << "the studio page did not open";
    // One click on the studio card both selects the studio skin and opens its page.
    EXPECT_EQ(program.container().read(skinProvider).id, QStringLiteral("studio"));
    // The bars must be there first, so that their absence after richness 1 is a real change.
    EXPECT_TRUE(studio->livePreview()->showsLevelBars());

    // Richness 1: the slider's left end.
    TorvelinaSlider* slider = studio->richnessSlider();
    // One pixel in from the left edge, at mid-height, lands on the lowest level.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, slider->height() / 2));
    // Waits for the stored value rather than the provider's, so this also proves that the choice
    // was saved.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return data.preferences()->getString(QStringLiteral("player_skin_richness")) == "bare"; }, 5s));
    EXPECT_EQ(studio->levelText(), QStringLiteral("1 \u00B7 Minimum"));
    EXPECT_FALSE(studio->livePreview()->showsLevelBars());
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(
        program.screenshot().save(screenshotDir() + QStringLiteral("/appearance_studio_1400x900.png")));

    // The accent dialog: a typed code recolours the player at once; Cancel brings back its accent.
    const QColor former = program.container().read(skinProvider).accent;
    EXPECT_TRUE(titleShows(program, former));
    click(studio->colourRow());
    player::AccentColorDialog* dialog = nullptr;
    // The dialog is looked up afresh on each poll, because it does not exist until the click has
    // been handled; the last pointer found is used below.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        dialog = program.find<player::AccentColorDialog>(QStringLiteral("accentColorDialog"));
        return dialog && dialog->isVisible();
    }));
    dialog->codeField()->setFocus();
    // With the old code selected, the first typed character replaces it instead of adding to it.
    dialog->codeField()->selectAll();
    QTest::keyClicks(dialog->codeField(), QStringLiteral("1A2B3C"));
    // No button is pressed here: typing the sixth digit has to be enough to change the accent.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return program.container().read(skinProvider).accent == QColor(0x1A, 0x2B, 0x3C); }, 5s));
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(titleShows(program, QColor(0x1A, 0x2B, 0x3C)));
    EXPECT_TRUE(
        program.screenshot().save(screenshotDir() + QStringLiteral("/appearance_accent_1400x900.png")));
    click(dialog->cancelButton());
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return program.container().read(skinProvider).accent == former; }, 5s));
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(titleShows(program, former));
    // Both halves are needed: the old accent is back, and no pixel of the typed colour is left in
    // the title.
    EXPECT_FALSE(titleShows(program, QColor(0x1A, 0x2B, 0x3C)));
    // The removal reaches the file once the drag's write interval has passed.
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return !data.preferences()->containsKey(QStringLiteral("player_skin_accent_studio")); }, 5s));
}

}  // namespace
}  // namespace torvelina::e2e
