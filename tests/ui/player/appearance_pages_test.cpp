// The skin selection page and the studio page over a container as start-up hands it over: which
// card is marked, what a tap stores (and what it leaves alone), the dressed skin against the
// cards' own looks, the richness slider's positions and texts, and the monochrome switch.

#include "app/core/widgets/torvelina_slider.h"
#include "app/features/player/domain/accent_color.h"
#include "app/features/player/presentation/pages/skin_selection_page.h"
#include "app/features/player/presentation/pages/studio_page.h"
#include "app/features/player/presentation/widgets/accent_color_dialog.h"
#include "app/features/player/presentation/widgets/skin_cards.h"
#include "app/features/player/presentation/widgets/studio_live_preview.h"
#include "app/features/player/presentation/widgets/studio_preset_card.h"
#include "app/shared/widgets/toggle_switch.h"
#include "appearance_test_window.h"
#include "tests/support/shown_child.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::player {
namespace {

using testing_support::drainEvents;

// Drives the two pages with mouse clicks and with the slider's own callback, then compares three
// things: the skin state in the notifier, the value read back from the preferences, and what the
// widgets show. The fixture builds a new window for each test, so a skin or accent set in one test
// does not reach the next. Setup goes through the notifier or straight into the store, and the
// difference matters: a value put only into the store leaves the current skin as it was. Events
// are drained after a change, before the widgets are asked.
class AppearancePagesTest : public ::testing::Test {
protected:
    // The result is null when another kind of page ends up on top, because topPage casts with
    // qobject_cast.
    SkinSelectionPage* openSkins() {
        openSkinSelectionPage(w.home, w.container.get());
        return w.topPage<SkinSelectionPage>();
    }
    // Clicks the middle of the card and drains the events, so that a caller can check state, store
    // and marks straight after it.
    static void tap(QWidget* card) {
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
        drainEvents();
    }
    QString preferencesFile() const { return w.prefs.store->filePath(); }

    AppearanceTestWindow w;
};

TEST_F(AppearancePagesTest, TheCardsComeStudioFirstThenEachSkinAndOnlyTheCurrentOneIsMarked) {
    SkinSelectionPage* page = openSkins();
    ASSERT_NE(page, nullptr);
    QStringList ids;
    for (SkinCard* card : page->skinCards()) ids << card->skin().id;
    // The studio card is not part of skinCards(), so its place before the others is checked by its
    // y position.
    EXPECT_EQ(ids, QStringList({"torvelina", "minimal", "renaissance", "cyber", "vintage"}));
    EXPECT_LT(page->studioCard()->y(), page->skinCards().first()->y());
    EXPECT_EQ(page->title()->text(), QStringLiteral("APPEARANCE"));
    // Comparing the two truth values covers both directions: the current card must be marked and
    // the other four must not be.
    for (SkinCard* card : page->skinCards()) EXPECT_EQ(card->isCurrent(), card->skin().id == "torvelina");
    EXPECT_FALSE(page->studioCard()->isCurrent());

    tap(page->skinCard(QStringLiteral("cyber")));
    EXPECT_EQ(w.skins().state().id, QStringLiteral("cyber"));
    // The notifier and the preferences are checked apart, since a skin could change on screen
    // without having been stored.
    EXPECT_EQ(w.prefs.reload()->getString(QStringLiteral("player_skin_id")), QStringLiteral("cyber"));
    for (SkinCard* card : page->skinCards()) EXPECT_EQ(card->isCurrent(), card->skin().id == "cyber");

    // With the studio skin current no skin card is marked; the studio card is.
    w.skins().setStudioPreset(StudioPreset::bench);
    // The preset was set through the notifier and not by tap(), so the events have to be drained
    // here.
    drainEvents();
    for (SkinCard* card : page->skinCards()) EXPECT_FALSE(card->isCurrent()) << card->skin().id.toStdString();
    EXPECT_TRUE(page->studioCard()->isCurrent());
}

TEST_F(AppearancePagesTest, ATapOnTheCurrentCardLeavesThePreferenceFileUntouched) {
    // The skin is stored before the page opens, so this write is over when the file is recorded
    // below.
    w.skins().setSkin(PlayerSkin::byId(QStringLiteral("vintage")));
    SkinSelectionPage* page = openSkins();
    const QDateTime before = QFileInfo(preferencesFile()).lastModified();
    // The lambda limits the life of the QFile, which closes the file before the tap could write to
    // it.
    const QByteArray content = [&] {
        QFile f(preferencesFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Lets the clock move on, so that a rewrite during the tap would carry a later time than the
    // recorded one.
    QTest::qWait(20);
    tap(page->skinCard(QStringLiteral("vintage")));
    QFile after(preferencesFile());
    // Stops the test if the file cannot be opened, instead of comparing an empty read.
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
    // Equal bytes alone would not reveal a rewrite with the same content; the unchanged time does.
    EXPECT_EQ(QFileInfo(preferencesFile()).lastModified(), before);
}

TEST_F(AppearancePagesTest, TheStudioCardTakesTheStoredPresetOnlyWhenStudioIsNotCurrent) {
    // Written past the notifier: the preset is stored as bench while the studio skin is not yet
    // current.
    w.prefs.store->setString(QStringLiteral("player_studio_preset"), QStringLiteral("bench"));
    SkinSelectionPage* page = openSkins();
    tap(page->studioCard());
    EXPECT_EQ(w.skins().state().id, QStringLiteral("studio"));
    // The background stands for the preset here, compared with the one that studioFor builds for
    // bench.
    EXPECT_EQ(w.skins().state().background, PlayerSkin::studioFor(StudioPreset::bench).background);
    EXPECT_NE(w.topPage<StudioPage>(), nullptr);

    // Back on the selection page with studio current: the card only opens the studio page.
    w.stack->pop();
    // Ends the slide back, so that the selection page is in place for the next tap. It stayed on
    // the stack under the studio page, so the page pointer still holds.
    w.stack->finishTransition();
    // Makes store and state disagree on purpose: console is stored while bench is shown. A tap
    // that took the stored preset again would change the background, and one that wrote the
    // current preset would put bench back into the store.
    w.prefs.store->setString(QStringLiteral("player_studio_preset"), QStringLiteral("console"));
    tap(page->studioCard());
    EXPECT_EQ(w.skins().state().background, PlayerSkin::studioFor(StudioPreset::bench).background);
    EXPECT_EQ(w.prefs.reload()->getString(QStringLiteral("player_studio_preset")), QStringLiteral("console"));
    EXPECT_NE(w.topPage<StudioPage>(), nullptr);
}

TEST_F(AppearancePagesTest, AnOwnAccentDressesThePageButNotTheSkinsOwnCard) {
    w.skins().setAccent(QColor(0, 200, 0));
    SkinSelectionPage* page = openSkins();
    SkinCard* own = page->skinCard(QStringLiteral("torvelina"));
    // The card keeps the built-in accent of its skin, although the state now carries the green
    // one.
    EXPECT_EQ(own->skin().accent, PlayerSkin::byId(QStringLiteral("torvelina")).accent);
    // The style sheet holds the colour as alpha, red, green, blue in hex: ff, 00, c8 (200), 00.
    EXPECT_TRUE(page->title()->styleSheet().contains(QStringLiteral("ff00c800"), Qt::CaseInsensitive))
        << page->title()->styleSheet().toStdString();
    // The card's frame is drawn in the skin's built-in accent, the studio card in the dressed one.
    own->setCurrent(true);
    // Leaves time for a change of the card's look to end before it is grabbed.
    QTest::qWait(400);
    const QImage card = own->grab().toImage();
    // Takes one pixel of the top edge, half way across and 7 down.
    const QColor rim = card.pixelColor(card.width() / 2, 7);
    EXPECT_NEAR(rim.red(), PlayerSkin::byId(QStringLiteral("torvelina")).accent.red(), 40);
    // The own accent has a green of 200, so a rim painted in it would exceed this limit. The
    // tolerance of 40 on red leaves room for blending at the edge.
    EXPECT_LT(rim.green(), 190);
}

TEST_F(AppearancePagesTest, TheRichnessSliderAndItsTextsFollowTheStoredLevel) {
    w.skins().setStudioPreset(StudioPreset::console);
    w.stack->push(new StudioPage(w.container.get()));
    auto* page = w.topPage<StudioPage>();
    ASSERT_NE(page, nullptr);
    const struct {
        SkinRichness level;
        const char* levelText;
        const char* changeText;
    } levels[] = {{SkinRichness::bare, "1 \u00B7 Minimum", "nothing moves \u2014 for driving"},
                  {SkinRichness::simple, "2 \u00B7 Instruments", "+ instruments"},
                  {SkinRichness::usual, "3 \u00B7 Standard", "+ glow"},
                  {SkinRichness::rich, "4 \u00B7 Extended", "+ texture"},
                  {SkinRichness::everything, "5 \u00B7 Full", "+ motion"}};
    for (const auto& l : levels) {
        // The slider position is the level's number plus one, which matches the digit in the level
        // text: usual sits at 3 and reads "3 · Standard".
        const double position = int(l.level) + 1;
        // A copy: the page replaces the slider's parameters while it answers.
        const auto change = page->richnessSlider()->params().onChanged;
        // Calling the callback sets an exact position without depending on the slider's width or
        // on a drag.
        change(position);
        drainEvents();
        EXPECT_EQ(w.skins().richness(), l.level);
        EXPECT_EQ(w.prefs.reload()->getString(QStringLiteral("player_skin_richness")),
                  skinRichnessName(l.level));
        // The parameters are fetched again here, because the page has replaced them since the
        // callback was copied.
        EXPECT_DOUBLE_EQ(page->richnessSlider()->params().value, position);
        EXPECT_EQ(page->levelText(), QString::fromUtf8(l.levelText));
        EXPECT_EQ(page->changeText(), QString::fromUtf8(l.changeText));
        EXPECT_EQ(page->livePreview()->showsLevelBars(), l.level != SkinRichness::bare);
    }
    // Five positions have four gaps between them, so 4 divisions give the stops 1 to 5.
    EXPECT_EQ(page->richnessSlider()->params().divisions, 4);
}

TEST_F(AppearancePagesTest, MonochromeGreysTheSwatchAndBringsTheOwnAccentBack) {
    w.skins().setStudioPreset(StudioPreset::console);
    // Three different channel values, so this accent cannot be mistaken for a grey.
    w.skins().setAccent(QColor(0x1A, 0x2B, 0x3C));
    w.stack->push(new StudioPage(w.container.get()));
    auto* page = w.topPage<StudioPage>();
    EXPECT_EQ(page->colourCode(), QStringLiteral("#1A2B3C"));
    QTest::mouseClick(page->monochromeSwitch(), Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(w.skins().monochrome());
    EXPECT_TRUE(page->monochromeSwitch()->isChecked());
    const QColor grey = w.skins().state().accent;
    // Only equal channels are demanded, so the test does not fix which grey the accent turns into.
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_EQ(page->colourCode(), u'#' + hexOfColor(grey));
    const QImage swatch = page->colourSwatch()->grab().toImage();
    // rgb() gives full alpha on both sides, so only the colour channels decide.
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2).rgb(), grey.rgb());
    QTest::mouseClick(page->monochromeSwitch(), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(w.skins().monochrome());
    // The accent comes back unchanged, so switching to monochrome must not overwrite it with the
    // grey.
    EXPECT_EQ(page->colourCode(), QStringLiteral("#1A2B3C"));
}

TEST_F(AppearancePagesTest, PresetCardsAreMarkedFromTheStoreAndTheColourRowOpensTheDialog) {
    w.skins().setStudioPreset(StudioPreset::console);
    w.stack->push(new StudioPage(w.container.get()));
    auto* page = w.topPage<StudioPage>();
    EXPECT_TRUE(page->presetCard(StudioPreset::console)->isStored());
    EXPECT_FALSE(page->presetCard(StudioPreset::bench)->isStored());
    tap(page->presetCard(StudioPreset::bench));
    // The mark has to move with the tap on the page already open, without opening it again.
    EXPECT_TRUE(page->presetCard(StudioPreset::bench)->isStored());
    EXPECT_EQ(w.prefs.reload()->getString(QStringLiteral("player_studio_preset")), QStringLiteral("bench"));
    EXPECT_EQ(w.skins().state().background, PlayerSkin::studioFor(StudioPreset::bench).background);

    tap(page->colourRow());
    // The dialog is looked for from the window down, since it opens in a layer above the pages and
    // not inside the studio page.
    EXPECT_NE(testing_support::newestShownChild<AccentColorDialog>(w.window), nullptr);
}

}  // namespace
}  // namespace torvelina::player
