// Library → Tracks: every track of the music folder is a row; a click on the second row is heard
// and the library stays on screen; a row's format line names the codec and the file's size;
// typing narrows the rows and the count. While the way back to the playing row is on offer, the
// list follows the next song; with the playing row in view it stays where the user left it.

#include "app/core/navigation/navigation_index.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "app/shared/widgets/alphabet_index_bar.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/library_driver.h"
#include "e2e/support/screenshot_dir.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class TracksTabEndToEndTest : public EndToEndTest {};

TEST_F(TracksTabEndToEndTest, AClickedRowIsHeardAndSearchNarrowsTheList) {
    const Chirp first{.startHz = 300.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp second{.startHz = 1200.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp third{.startHz = 2400.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    chirpFile(QStringLiteral("Amber.flac"), first);
    chirpFile(QStringLiteral("Birch.flac"), second);
    chirpFile(QStringLiteral("Zinc.flac"), third);

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1600, 900);
    ProviderContainer& c = program.container();
    auto* page = openScannedLibrary(program, 3);
    ASSERT_NE(page, nullptr);
    page->showSection(library::LibrarySection::tracks);
    library::TracksTab* tab = page->tracksTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->isVisible() && tab->rows().size() == 3; }));
    EXPECT_EQ(tab->countLabel()->text(), QStringLiteral("3 tracks"));
    QTest::qWait(200);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_tracks_1600x900.png")));
    auto* list = tab->list();
    // The letter bar stands at the list's right edge, not where an earlier size left it.
    EXPECT_GE(tab->alphabetBar()->geometry().left(), list->geometry().right() - AlphabetIndexBar::kWidth - 4);

    // The second row, by title order: Birch.
    ASSERT_EQ(list->rows()->track(1).title, QStringLiteral("Birch"));
    // Its format line, as the painted rows learned it: the codec, then the file's size.
    const playback::Track birch = list->rows()->track(1);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        list->viewport()->repaint();
        return list->formatBadges()->of(birch).text().startsWith(QStringLiteral("FLAC :: "));
    })) << list->formatBadges()->of(birch).text().toStdString();
    EXPECT_EQ(list->formatBadges()->of(birch).text(),
              QStringLiteral("FLAC :: ") + playback::formatFileSize(QFileInfo(birch.filePath).size()));
    device.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rows()->index(1)).center());
    ASSERT_TRUE(heardInProcess(kRate / 2, 30s));
    const auto samples = device.samples();
    const auto start = firstSoundFrame(samples);
    ASSERT_TRUE(start);
    EXPECT_TRUE(second.timeAt(samples, *start + kRate / 100, kRate / 10).has_value()) << "another song was heard";
    EXPECT_EQ(c.read(navigationIndexProvider), 0) << "the library must stay shown";
    EXPECT_TRUE(page->isVisible());

    // Search narrows the rows and the count.
    QTest::keyClicks(tab->searchField(), QStringLiteral("zin"));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->rows().size() == 1; }));
    EXPECT_EQ(tab->rows().constFirst().title, QStringLiteral("Zinc"));
    EXPECT_EQ(tab->searchField()->text(), QStringLiteral("zin"));
    tab->searchField()->clear();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->rows().size() == 3; }));
    EXPECT_EQ(tab->countLabel()->text(), QStringLiteral("3 tracks"));
}

TEST_F(TracksTabEndToEndTest, TheListFollowsTheNextSongOnlyWhileTheWayBackIsOffered) {
    constexpr int kSongs = 14;
    for (int i = 0; i < kSongs; ++i) {
        const Chirp chirp{.startHz = 300.0 + 150.0 * i, .slopeHzPerSecond = 20.0, .amplitude = 0.25, .seconds = 6.0};
        chirpFile(QStringLiteral("Song %1.flac").arg(i, 2, 10, QLatin1Char('0')), chirp);
    }
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1600, 900);
    ProviderContainer& c = program.container();
    auto* page = openScannedLibrary(program, kSongs);
    ASSERT_NE(page, nullptr);
    page->showSection(library::LibrarySection::tracks);
    library::TracksTab* tab = page->tracksTab();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->isVisible() && tab->rows().size() == kSongs; }));
    auto* list = tab->list();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return bar->maximum() > 0; }));
    const auto playing = [&] { return library::currentTrackIdOf(c.read(playback::playerProvider)); };
    const auto nextSong = [&](int row) {
        QTest::mouseClick(program.find(QStringLiteral("transportNext")), Qt::LeftButton);
        return InProcessProgram::waitUntil([&] { return playing() == list->rows()->track(row).id; }, 20s);
    };

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rows()->index(0)).center());
    ASSERT_TRUE(heardInProcess(kRate / 4, 30s));
    ASSERT_EQ(playing(), list->rows()->track(0).id);

    // The playing row scrolled out of view: the way back shows, and the next song is followed.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->backToCurrentButton()->isVisible(); }));
    ASSERT_TRUE(nextSong(1));
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return bar->value() == library::backToCurrentOffset(1, bar->maximum()); }, 5s))
        << "the list stayed at " << bar->value();
    EXPECT_TRUE(library::rowInView(1, bar->value(), list->viewport()->height()));
    QTest::qWait(400);  // the glide's last steps round to its end already

    // The playing row in view, half scrolled off: the next song leaves the list where it is.
    const int left = library::kTracksRowHeight + library::kTracksRowHeight / 2;
    bar->setValue(left);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !tab->backToCurrentButton()->isVisible(); }));
    ASSERT_TRUE(nextSong(2));
    QTest::qWait(600);
    EXPECT_EQ(bar->value(), left);
}

}  // namespace
}  // namespace torvelina::e2e
