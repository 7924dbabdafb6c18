// Library → Tracks: every track of the music folder is a row; a click on the second row is heard
// and the library stays on screen; a row's format line names the codec and the file's size;
// typing narrows the rows and the count.

#include "app/core/navigation/navigation_index.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "app/shared/widgets/alphabet_index_bar.h"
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
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return device.waitForSound(kRate / 2, 0ms); }, 30s));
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

}  // namespace
}  // namespace torvelina::e2e
