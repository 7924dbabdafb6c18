// The queue page and the lyrics panel in the running program: three tones handed over on the
// command line show as three queue rows with the first marked, and a click on the third row is
// heard as the third tone; a song with an .lrc beside it shows its timed lines from the menu's
// "Lyrics", the second line current once playback passed its time.

#include "app/core/navigation/navigation_stack.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/pages/queue_page.h"
#include "app/features/player/presentation/widgets/lyric_lines_view.h"
#include "app/features/player/presentation/widgets/lyrics_panel.h"
#include "app/features/player/presentation/widgets/player_header.h"
#include "app/features/player/presentation/widgets/player_menu.h"
#include "app/features/player/presentation/widgets/queue_list.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/player_screen_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "e2e/support/sine_tones.h"

#include <QFile>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class QueueAndLyricsEndToEndTest : public PlayerScreenEndToEndTest {
protected:
    // The level of a tone over the last quarter second heard.
    double heardDb(int hz) const { return toneDb(device.tail(kRate / 4), 0, kRate / 4, hz); }
};

TEST_F(QueueAndLyricsEndToEndTest, TheQueueButtonListsTheQueueAndAClickedRowIsHeard) {
    const QString low = tone(QStringLiteral("A Low.flac"), 440, 20);
    const QString mid = tone(QStringLiteral("B Mid.flac"), 660, 20);
    const QString high = tone(QStringLiteral("C High.flac"), 990, 20);
    InProcessProgram program({low, mid, high});
    auto* page = startOn(program);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(heardInProcess(kRate / 4, 30s));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->header()->queuePositionText() == "1 / 3"; }, 10s));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return heardDb(440) > -40; }, 5s)) << heardDb(440);

    QTest::mouseClick(page->header()->queueButton(), Qt::LeftButton);
    player::QueuePage* queue = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        queue = program.find<player::QueuePage>(QStringLiteral("page_queue"));
        return queue && queue->isVisible() && !NavigationStack::of(queue)->isAnimating();
    }, 5s));
    player::QueueList* list = queue->list();
    ASSERT_EQ(list->rows()->queue().size(), 3);
    EXPECT_EQ(list->rows()->currentIndex(), 0);
    EXPECT_EQ(list->rows()->queue()[2].filePath, high);
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/queue_page_1400x900.png")));

    const QRect third = list->visualRect(list->rows()->indexOfEntry(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return program.container().read(playback::playerProvider).currentIndex() == 2; }, 10s));
    // The third tone sounds, the first is gone, and the page marks the third row.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return heardDb(990) > -40; }, 10s)) << heardDb(990);
    InProcessProgram::waitUntil([] { return false; }, 500ms);
    EXPECT_LT(heardDb(440), heardDb(990) - 30);
    EXPECT_EQ(list->rows()->currentIndex(), 2);

    // Escape closes the page.
    QTest::keyClick(queue, Qt::Key_Escape);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return program.find<player::QueuePage>(QStringLiteral("page_queue")) == nullptr; }, 5s));
}

TEST_F(QueueAndLyricsEndToEndTest, TheMenusLyricsShowTheTimedLinesOfTheSongFollowingPlayback) {
    const QString song = tone(QStringLiteral("Sung.flac"), 440, 10);
    {
        QFile lrc(home.musicDir() + QStringLiteral("/Sung.lrc"));
        ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
        lrc.write("[00:00.50]First line\n[00:01.50]Second line\n");
    }
    InProcessProgram program({song});
    auto* page = startOn(program);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(heardInProcess(kRate / 8, 30s));

    QTest::mouseClick(page->header()->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->headerMenu()->isVisible(); }, 5s));
    QWidget* row = page->headerMenu()->row(player::PlayerMenuItem::lyrics);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
    player::LyricsPanel* panel = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        panel = program.window().findChild<player::LyricsPanel*>();
        return panel && panel->isVisible() && panel->showing() != player::LyricsPanel::Showing::loading;
    }, 10s));
    ASSERT_EQ(panel->showing(), player::LyricsPanel::Showing::timed);
    EXPECT_TRUE(panel->badgeShown());
    EXPECT_EQ(panel->title(), QStringLiteral("Sung"));
    EXPECT_EQ(panel->timedList()->rowText(1), QStringLiteral("Second line"));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return panel->timedList()->current() == 1; }, 10s));
    EXPECT_GE(program.container().read(playback::playerProvider).position(), 1500ms);
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/lyrics_panel_1400x900.png")));
}

}  // namespace
}  // namespace torvelina::e2e
