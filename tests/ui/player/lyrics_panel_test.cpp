// The lyrics panel: the current timed line and where the list scrolls for it, timed lines before
// plain text before the empty state, an empty line's mark, and a result that comes after the
// panel closed.

#include "app/core/localization/localization_scope.h"
#include "app/features/library/data/lyrics/lyrics_service.h"
#include "app/features/player/domain/lyrics_panel_rules.h"
#include "app/features/player/presentation/widgets/lyric_lines_view.h"
#include "app/features/player/presentation/widgets/lyrics_panel.h"
#include "app/features/player/presentation/widgets/lyrics_sheet.h"
#include "app/l10n/lookup_app_localizations.h"
#include "tests/support/drain_events.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;
using library::LyricLine;
using testing_support::drainEvents;

std::vector<LyricLine> timedLines(int count, std::chrono::microseconds step = 10s) {
    std::vector<LyricLine> lines;
    for (int i = 0; i < count; ++i) lines.push_back({step * (i + 1), QStringLiteral("Line %1").arg(i + 1)});
    return lines;
}

TEST(LyricsPanelRulesTest, TheCurrentLineIsTheLastOneAtOrBeforeThePosition) {
    const auto lines = timedLines(2);  // 0:10 and 0:20
    // One millisecond before the first line, where -1 means that no line is current.
    EXPECT_EQ(currentLyricLine(lines, 9'999'000us), -1);
    EXPECT_EQ(currentLyricLine(lines, 10s), 0);
    EXPECT_EQ(currentLyricLine(lines, 19s), 0);
    EXPECT_EQ(currentLyricLine(lines, 20s), 1);
    // Long after the last line it stays current; there is no end time.
    EXPECT_EQ(currentLyricLine(lines, 10min), 1);
    EXPECT_EQ(currentLyricLine({}, 10s), -1);
}

TEST(LyricsPanelRulesTest, TheCurrentLineStandsFourthFromTheTop) {
    EXPECT_EQ(lyricScrollOffset(-1), 0);
    // Up to index 3 the list need not move, so the offset stops at 0 and does not go negative.
    EXPECT_EQ(lyricScrollOffset(2), 0);
    // Rows are 58 apart and three stay above the current one: (5 - 3) * 58 = 116, and for index 6
    // it is 3 * 58 = 174.
    EXPECT_EQ(lyricScrollOffset(5), 116);
    EXPECT_EQ(lyricScrollOffset(6), 174);
}

TEST(LyricsPanelRulesTest, RowsFadeWithTheirDistanceAndAnEmptyLineShowsDots) {
    // Row 4 is current. The opacity goes by distance on either side: 1.0 for 0, 0.65 for 1, 0.40
    // for 2 and 0.22 for 4.
    EXPECT_EQ(lyricRowLook(4, 4), (LyricRowLook{true, 1.0, 18, true}));
    EXPECT_EQ(lyricRowLook(5, 4), (LyricRowLook{false, 0.65, 15, false}));
    EXPECT_EQ(lyricRowLook(2, 4), (LyricRowLook{false, 0.40, 15, false}));
    EXPECT_EQ(lyricRowLook(0, 4), (LyricRowLook{false, 0.22, 15, false}));
    EXPECT_EQ(lyricLineText(QString()), QStringLiteral("\u00B7 \u00B7 \u00B7"));
    EXPECT_EQ(lyricLineText(QStringLiteral("la")), QStringLiteral("la"));
}

class LyricsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setTable(lookupAppLocalizations(u"en").value());
        window.resize(500, 700);
        // The window owns this layout, and panelFor needs it to be there when it adds a panel.
        new QVBoxLayout(&window);
        window.show();
    }
    LyricsPanel* panelFor(std::optional<QString> path, std::optional<QString> tagLyrics = std::nullopt) {
        // The reader returns the given text whatever the path. It holds a copy, because the
        // service can call it after panelFor has returned.
        auto service = std::make_shared<library::LyricsService>(
            [tagLyrics](const QString&) { return tagLyrics; });
        auto* panel = new LyricsPanel({path, QStringLiteral("Song"), service}, nullptr, &window);
        window.layout()->addWidget(panel);
        return panel;
    }
    QString song(const QString& lrc = {}) {
        const QString path = dir.filePath(QStringLiteral("song.flac"));
        QFile audio(path);
        EXPECT_TRUE(audio.open(QIODevice::WriteOnly));
        // The content does not matter, since the tag lyrics come from the reader; the file only
        // has to exist.
        audio.write("not really audio");
        // Without text no .lrc is written, which leaves the tag lyrics as the only source.
        // Otherwise it lies beside the song under the same base name.
        if (!lrc.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("song.lrc")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(lrc.toUtf8());
        }
        return path;
    }
    static bool loaded(LyricsPanel* panel) {
        // Runs the event loop while waiting, so that the result can reach the panel. It returns
        // false if the panel is still loading after 5 seconds.
        return QTest::qWaitFor([&] { return panel->showing() != LyricsPanel::Showing::loading; }, 5000);
    }

    // Declared before the window and so destroyed after it: the panels are gone before their files
    // are removed.
    QTemporaryDir dir;
    LocalizationScope window;
};

TEST_F(LyricsPanelTest, BeforeTheFirstLineNoneIsCurrentAndTheListStaysAtTheTop) {
    auto* panel = panelFor(song(QStringLiteral("[00:10.00]First\n[00:20.00]Second\n")));
    ASSERT_TRUE(loaded(panel));
    ASSERT_EQ(panel->showing(), LyricsPanel::Showing::timed);
    EXPECT_TRUE(panel->badgeShown());
    panel->setPosition(9'999'000us);
    drainEvents();
    EXPECT_EQ(panel->timedList()->current(), -1);
    EXPECT_EQ(panel->timedList()->offset(), 0);
    // No target at all is stricter than an offset of 0: the list was not even asked to scroll to
    // the top.
    EXPECT_EQ(panel->timedList()->lastTarget(), std::nullopt);
    panel->setPosition(10s);
    // The current line changes within setPosition itself; only the scrolling needs the events
    // drained.
    EXPECT_EQ(panel->timedList()->current(), 0);
    panel->setPosition(20s);
    EXPECT_EQ(panel->timedList()->current(), 1);
}

TEST_F(LyricsPanelTest, ThirtyLinesScrollOneRowAtATimeAndBackToTheTop) {
    std::vector<LyricLine> lines = timedLines(30);
    auto* panel = panelFor(std::nullopt);
    panel->showLyrics(lines, std::nullopt);
    drainEvents();
    panel->setPosition(lines[5].time);
    drainEvents();
    ASSERT_EQ(panel->timedList()->lastTarget(), 116);
    // Jumps to the end of the glide, so the offset can be compared without waiting for the
    // animation.
    panel->timedList()->finishGlide();
    EXPECT_EQ(panel->timedList()->offset(), 116);
    // The rows settle into their looks.
    QTest::qWait(LyricLinesView::kStyleMs + 50);
    // Counting from zero easing rows makes sure that the next count comes from the next change of
    // line alone.
    EXPECT_EQ(panel->timedList()->easingRows(), 0);
    panel->setPosition(lines[6].time);
    // Only the rows within two of the old and the new line change their look.
    EXPECT_EQ(panel->timedList()->easingRows(), 6);
    drainEvents();
    ASSERT_EQ(panel->timedList()->lastTarget(), 174);
    panel->timedList()->finishGlide();
    panel->setPosition(lines[2].time);
    drainEvents();
    // Index 2 lies above the fourth place, so the target is the top and not a negative offset.
    ASSERT_EQ(panel->timedList()->lastTarget(), 0);
    panel->timedList()->finishGlide();
    EXPECT_EQ(panel->timedList()->offset(), 0);
}

TEST_F(LyricsPanelTest, TimedLinesWinOverPlainTagLyrics) {
    auto* panel = panelFor(song(QStringLiteral("[00:01.00]Timed\n")), QStringLiteral("Plain words"));
    ASSERT_TRUE(loaded(panel));
    EXPECT_EQ(panel->showing(), LyricsPanel::Showing::timed);
    EXPECT_TRUE(panel->badgeShown());
    // The .lrc text must be in the row, not just the timed state, as the tag reader also had words
    // to offer.
    EXPECT_EQ(panel->timedList()->rowText(0), QStringLiteral("Timed"));
}

TEST_F(LyricsPanelTest, PlainLyricsAloneShowNoBadgeAndNeverScroll) {
    auto* panel = panelFor(song(), QStringLiteral("Plain words\nand more"));
    ASSERT_TRUE(loaded(panel));
    EXPECT_EQ(panel->showing(), LyricsPanel::Showing::plain);
    EXPECT_FALSE(panel->badgeShown());
    EXPECT_EQ(panel->plainText(), QStringLiteral("Plain words\nand more"));
    panel->setPosition(30s);
    drainEvents();
    // Plain text has no times, so a position must not pick a line to scroll to.
    EXPECT_EQ(panel->lastScrolledLine(), -1);
}

TEST_F(LyricsPanelTest, NoPathShowsTheEmptyStateAtOnce) {
    auto* panel = panelFor(std::nullopt);
    // No wait here: without a path there is nothing to look up, and the panel must not pass
    // through loading.
    EXPECT_EQ(panel->showing(), LyricsPanel::Showing::empty);
    EXPECT_FALSE(panel->badgeShown());
    EXPECT_EQ(panel->title(), QStringLiteral("Song"));
}

TEST_F(LyricsPanelTest, AnEmptyTimedLineShowsDotsInAFullRow) {
    auto* panel = panelFor(std::nullopt);
    panel->showLyrics(std::vector<LyricLine>{{1s, QStringLiteral("One")}, {2s, QString()}, {3s, QStringLiteral("Three")}},
                      std::nullopt);
    EXPECT_EQ(panel->timedList()->rowText(1), QStringLiteral("\u00B7 \u00B7 \u00B7"));
    EXPECT_EQ(panel->timedList()->rowRect(1).height(), kLyricRowHeight);
    // The next row starts one full row lower, so an empty text does not pull the lines after it
    // upwards.
    EXPECT_EQ(panel->timedList()->rowRect(2).top() - panel->timedList()->rowRect(1).top(), kLyricRowHeight);
}

TEST_F(LyricsPanelTest, AResultAfterThePanelClosedIsDropped) {
    // Atomic because the reader may run on another thread than the one that waits for it here.
    std::atomic<int> reads = 0;
    auto service = std::make_shared<library::LyricsService>([&reads](const QString&) {
        ++reads;
        return std::optional<QString>(QStringLiteral("words"));
    });
    QPointer<LyricsPanel> panel = new LyricsPanel({song(), QStringLiteral("Song"), service}, nullptr, &window);
    // Deleted straight after construction, while its lookup is still under way.
    delete panel;
    // Waits until the reader has been called, which shows that the lookup went on although the
    // panel was gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() > 0; }, 5000));
    drainEvents();
    EXPECT_TRUE(panel.isNull());
}

TEST_F(LyricsPanelTest, TheSheetTakesMostOfTheWindowAndATapOutsideClosesIt) {
    QPointer<LyricsSheet> sheet = openLyricsSheet(&window, nullptr, std::nullopt, QStringLiteral("Song"));
    ASSERT_TRUE(sheet);
    drainEvents();
    // The share is cut down to whole pixels, as in the int conversion here.
    EXPECT_EQ(sheet->panelRect().height(), int(sheet->height() * LyricsSheet::kHeightShare));
    EXPECT_EQ(sheet->panel()->showing(), LyricsPanel::Showing::empty);
    // A drag on the panel leaves it open.
    QTest::mousePress(sheet->panel(), Qt::LeftButton, {}, sheet->panel()->rect().center());
    // The press began on the panel, so the movement and the release 200 lower must not count as a
    // tap outside.
    QTest::mouseMove(sheet->panel(), sheet->panel()->rect().center() + QPoint(0, 200));
    QTest::mouseRelease(sheet->panel(), Qt::LeftButton, {}, sheet->panel()->rect().center() + QPoint(0, 200));
    drainEvents();
    // The QPointer turns null if the sheet was deleted, so this guards the call that follows.
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // A point 10 from the top lies in the strip of the sheet that the panel leaves free.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 10));
    drainEvents();
    // Closing may delete the sheet or only hide it; both are accepted, and the null check comes
    // first so that a deleted sheet is not called.
    EXPECT_TRUE(!sheet || !sheet->isVisible());
}

}  // namespace
}  // namespace torvelina::player
