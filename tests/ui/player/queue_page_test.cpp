// The queue page: the line under each title, where the list opens and when it follows the
// current track, the empty queue, a click on a row and the shuffle toggle's colour.

#include "app/core/localization/localization_scope.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/library/presentation/widgets/list_totals.h"
#include "app/features/player/domain/queue_page_rules.h"
#include "app/features/player/presentation/pages/queue_page.h"
#include "app/features/player/presentation/widgets/queue_list.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "tests/support/drain_events.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace torvelina::player {
namespace {

using playback::Track;
using testing_support::drainEvents;

// The title is whatever follows the last slash, so /music/Album/3.flac is titled 3.flac. The path
// doubles as the id.
Track queueTrack(const QString& path, const QString& artist = QStringLiteral("Artist")) {
    Track t;
    t.id = t.filePath = path;
    t.title = path.section(QLatin1Char('/'), -1);
    t.artist = artist;
    t.durationInSeconds = 187;
    return t;
}

// The paths depend only on position, so a second call with the same count gives the same ids, and
// a test can move the current index over an unchanged queue.
QList<Track> queueOf(int count) {
    QList<Track> queue;
    for (int i = 0; i < count; ++i) queue << queueTrack(QStringLiteral("/music/Album/%1.flac").arg(i));
    return queue;
}

TEST(QueuePageRulesTest, TheSubtitleIsTheArtistAndTheFolderName) {
    // The folder is the part between the last two slashes of a path, so /mnt/a.flac gives mnt;
    // without a usable one the artist stands alone, with no dangling dot.
    const struct {
        const char* path;
        const char* artist;
        const char* subtitle;
    } cases[] = {
        {"/home/u/Music/Album/a.flac", "Artist", "Artist  \u00B7  Album"},
        {"/home/u/Music/Album/a.flac", "", "Album"},
        {"a.flac", "Artist", "Artist"},                        // no separator
        {"/a.flac", "Artist", "Artist"},                       // the separator is the first character
        {"/mnt/a.flac", "Artist", "Artist  \u00B7  mnt"},      // a file in a folder at the root
        {"https://cloud.example/Album/a.mp3", "Artist", "Artist"},
        {"C:\\Music\\Album\\a.flac", "Artist", "Artist"},     // a back-slash is a name character
        {"/music/AC\\DC/a.flac", "Artist", "Artist  \u00B7  AC\\DC"},
        {"/music/ /a.flac", "Artist", "Artist"},               // a blank folder name
        {"", "Artist", "Artist"},
    };
    for (const auto& c : cases) {
        Track t = queueTrack(QString::fromUtf8(c.path), QString::fromUtf8(c.artist));
        EXPECT_EQ(ispolnitelIPapka(t), QString::fromUtf8(c.subtitle)) << c.path << " / " << c.artist;
    }
}

TEST(QueuePageRulesTest, TheListOpensWithTheRowBeforeTheCurrentOneAtTheTop) {
    // Rows are 66 high below a band of 8, so row n starts at 8 + 66 n. For current row 10 the row
    // before is 9, and 9 * 66 + 8 = 602.
    EXPECT_EQ(queueInitialOffset(10), 602);
    EXPECT_EQ(queueInitialOffset(1), 8);
    // The first row has none before it, so the list stays at 0 with the top band in view; -1, no
    // current track, gives the same.
    EXPECT_EQ(queueInitialOffset(0), 0);
    EXPECT_EQ(queueInitialOffset(-1), 0);
}

TEST(QueuePageRulesTest, TheListMovesOnlyWhenTheNewRowIsNotWhollyInView) {
    // A viewport of 400 at offset 0 shows rows 0 to 5 whole (row 5 spans 338 .. 404: not whole).
    EXPECT_EQ(queueFollowOffset(4, 0, 400, 5000), std::nullopt);
    // The arguments are the row, the present offset, the viewport height and the largest offset.
    // Row 5 ends at 404, past 400, so row 4 goes to the top, at 272.
    EXPECT_EQ(queueFollowOffset(5, 0, 400, 5000), 4 * 66 + 8);
    EXPECT_EQ(queueFollowOffset(0, 602, 400, 5000), 0);  // above the view
    EXPECT_EQ(queueFollowOffset(20, 0, 400, 500), 500);  // clamped to the range
    // No value means stay put, which differs from 0, a real move to the top.
    EXPECT_EQ(queueFollowOffset(-1, 0, 400, 5000), std::nullopt);
}

// The callbacks only record what the page asks for. A new current row or shuffle state reaches the
// page only when a test calls setInputs() again.
class QueuePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setTable(lookupAppLocalizations(u"en").value());
        window.resize(420, 66 * 6 + 200);
        new QVBoxLayout(&window);
        page = new QueuePage(nullptr, &window);
        window.layout()->addWidget(page);
    }
    QueuePage::Inputs inputs(QList<Track> queue, int current, bool shuffle = false) {
        QueuePage::Inputs in;
        in.queue = std::move(queue);
        in.currentIndex = current;
        in.shuffle = shuffle;
        in.play = [this](int entry) { played << entry; };
        in.toggleShuffle = [this] { ++shuffles; };
        in.toggleStopAfter = [this] { ++stopAfters; };
        return in;
    }
    // The inputs go in before the window is shown, so the first layout already has the queue.
    // ASSERT_TRUE needs a void function and on failure leaves only this helper, not the calling
    // test.
    void showWith(QList<Track> queue, int current) {
        page->setInputs(inputs(std::move(queue), current));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        drainEvents();
    }
    // The rectangle is in viewport coordinates and follows the scrolling: a top of 0 means the row
    // touches the upper edge, and its centre can be clicked on the viewport as it is.
    QRect rowRect(int entry) const {
        return page->list()->visualRect(page->list()->rows()->indexOfEntry(entry));
    }

    LocalizationScope window;
    QueuePage* page = nullptr;
    QList<int> played;
    int shuffles = 0;
    int stopAfters = 0;
};

TEST_F(QueuePageTest, ItOpensAtTheRowBeforeTheCurrentOneClampedForAShortQueue) {
    showWith(queueOf(40), 10);
    EXPECT_EQ(page->list()->offset(), 602);
    EXPECT_EQ(rowRect(9).top(), 0);

    auto* shortPage = new QueuePage(nullptr, &window);
    window.layout()->addWidget(shortPage);
    page->hide();
    shortPage->setInputs(inputs(queueOf(12), 10));
    drainEvents();
    const QScrollBar* bar = shortPage->list()->verticalScrollBar();
    // Both bounds keep the case meaningful: above 0 the list does scroll, and below 602 the wanted
    // offset is out of reach, so the next check sees a clamped value.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_LT(bar->maximum(), 602);
    EXPECT_EQ(shortPage->list()->offset(), bar->maximum());
    // The list's own extent: the bands above and below the rows.
    EXPECT_EQ(bar->maximum() + shortPage->list()->viewport()->height(), 8 + 12 * 66 + 80);
}

TEST_F(QueuePageTest, ItOpensAtTheTopForTheFirstRowOrNone) {
    for (const int current : {0, -1}) {
        auto* fresh = new QueuePage(nullptr, &window);
        window.layout()->addWidget(fresh);
        fresh->setInputs(inputs(queueOf(40), current));
        window.show();
        drainEvents();
        EXPECT_EQ(fresh->list()->offset(), 0) << current;
        delete fresh;
    }
}

TEST_F(QueuePageTest, AVisibleNewRowLeavesTheListAndTheRowBelowTheViewBringsTheOneBeforeItToTheTop) {
    showWith(queueOf(40), 0);
    const int height = page->list()->viewport()->height();
    page->setInputs(inputs(queueOf(40), 1));
    EXPECT_EQ(page->list()->gliding(), std::nullopt);
    // The first row not wholly in view.
    const int below = (height - 8) / 66;
    page->setInputs(inputs(queueOf(40), below));
    // With a viewport of 400, (400 - 8) / 66 gives 5, the row that would end at 404. The list
    // glides rather than jumps, so the target is read first and finishGlide() then ends the motion
    // without waiting.
    ASSERT_EQ(page->list()->gliding(), (below - 1) * 66 + 8);
    page->list()->finishGlide();
    EXPECT_EQ(page->list()->offset(), (below - 1) * 66 + 8);
    EXPECT_EQ(rowRect(below - 1).top(), 0);
}

TEST_F(QueuePageTest, AnEmptyQueueKeepsTheBarWithTheTotalsAndBothToggles) {
    showWith({}, -1);
    EXPECT_TRUE(page->emptyState()->isVisible());
    EXPECT_FALSE(page->list()->isVisible());
    EXPECT_EQ(page->title(), QStringLiteral("Queue"));
    EXPECT_EQ(page->totals()->text(), QStringLiteral("0 tracks"));
    EXPECT_TRUE(page->totals()->isVisible());
    EXPECT_TRUE(page->stopAfterButton()->isVisible());
    EXPECT_TRUE(page->shuffleButton()->isVisible());
    QTest::mouseClick(page->stopAfterButton(), Qt::LeftButton);
    EXPECT_EQ(stopAfters, 1);
}

TEST_F(QueuePageTest, ClickingARowStartsTheQueueThereTheCurrentRowToo) {
    showWith(queueOf(3), 1);
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, rowRect(2).center());
    // The bands are no rows.
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, QPoint(100, rowRect(2).bottom() + 20));
    // The third click lands 20 below the last row, inside the bottom band of 80, and adds no
    // entry.
    EXPECT_EQ(played, (QList<int>{1, 2}));
    // Each track lasts 187 s, so three make 561 s, or 9 min 21 s, shown as whole minutes.
    EXPECT_EQ(page->totals()->text(), QStringLiteral("3 tracks • 9 min"));
}

TEST_F(QueuePageTest, ShuffleRecoloursItsIconWhenTheNewStateArrives) {
    showWith(queueOf(3), 0);
    const PlayerSkin& skin = SkinScope::of(page);
    const auto colourOf = [&] { return page->shuffleButton()->grab().toImage(); };
    const QImage off = colourOf();
    QTest::mouseClick(page->shuffleButton(), Qt::LeftButton);
    EXPECT_EQ(shuffles, 1);
    // The click only calls the callback; the icon keeps its look until setInputs() brings the new
    // state.
    EXPECT_EQ(colourOf(), off);
    page->setInputs(inputs(queueOf(3), 0, true));
    drainEvents();
    EXPECT_NE(colourOf(), off);
    EXPECT_NE(skin.accent, skin.textMuted);
}

}  // namespace
}  // namespace torvelina::player
