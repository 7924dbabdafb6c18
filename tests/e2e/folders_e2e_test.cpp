// Library → Folders: a music folder holding A (three songs and a cover picture) and B (two
// songs) shows A and B, A with its picture; the second song of A, clicked, is heard; playing the
// whole of A later starts at that song, also after a restart.

#include "app/core/navigation/navigation_index.h"
#include "app/features/library/presentation/pages/folders_tab.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/folder_face.h"
#include "app/features/library/presentation/widgets/folder_level_list.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/images/sized_image_loader.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class FoldersEndToEndTest : public EndToEndTest {
protected:
    void makeLibrary() {
        QDir().mkpath(home.musicDir() + QStringLiteral("/A"));
        QDir().mkpath(home.musicDir() + QStringLiteral("/B"));
        chirpFile(QStringLiteral("A/01 Ash.flac"), a1);
        chirpFile(QStringLiteral("A/02 Birch.flac"), a2);
        chirpFile(QStringLiteral("A/03 Cedar.flac"), a3);
        chirpFile(QStringLiteral("B/01 Dune.flac"), b1);
        chirpFile(QStringLiteral("B/02 Elm.flac"), b2);
        QImage cover(300, 300, QImage::Format_RGB32);
        cover.fill(QColor(20, 200, 40));
        ASSERT_TRUE(cover.save(home.musicDir() + QStringLiteral("/A/cover.jpg"), "JPG"));
    }
    // Whether the newest sound is `chirp`: the tail of a song that played before may come first.
    bool heard(const Chirp& chirp) {
        if (!heardInProcess(kRate, 30s)) return false;
        const auto samples = device.samples();
        const std::size_t frames = samples.size() / CapturedSoundDevice::kChannels;
        return frames > kRate / 5 && chirp.timeAt(samples, frames - kRate / 5, kRate / 10).has_value();
    }
    // Starts the program on the library's folders tab with all five songs scanned.
    library::FoldersTab* openFolders(InProcessProgram& program) {
        ProviderContainer& c = program.container();
        if (!InProcessProgram::waitUntil(
                [&] { return !c.read(library::libraryProvider).isScanning() && c.read(library::libraryProvider).tracks().size() == 5; },
                60s))
            return nullptr;
        QTest::mouseClick(program.find(QStringLiteral("navButton_library")), Qt::LeftButton);
        auto* page = program.find<library::LibraryPage>(QStringLiteral("page_library"));
        if (!page) return nullptr;
        QTabBar* tabs = page->tabBar();
        const int at = int(page->sectionOrder().indexOf(library::LibrarySection::folders));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
        library::FoldersTab* tab = page->foldersTab();
        if (!InProcessProgram::waitUntil([&] { return tab->isVisible() && tab->list()->level()->folders().size() == 2; }))
            return nullptr;
        return tab;
    }
    static void clickRow(library::FolderLevelView* list, const QModelIndex& index) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    const Chirp a1{.startHz = 300.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp a2{.startHz = 900.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp a3{.startHz = 1500.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp b1{.startHz = 2100.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp b2{.startHz = 2700.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
};

TEST_F(FoldersEndToEndTest, FoldersShowTheirPicturePlayAndResumeAcrossARestart) {
    makeLibrary();
    pointThisProcessAtTheHome();
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        program.window().resize(1000, 700);
        library::FoldersTab* tab = openFolders(program);
        ASSERT_NE(tab, nullptr);
        library::FolderLevelView* list = tab->list();
        EXPECT_EQ(list->level()->folders()[0].name, QStringLiteral("A"));
        EXPECT_EQ(list->level()->folders()[1].name, QStringLiteral("B"));
        EXPECT_EQ(tab->countLabel()->text(), QStringLiteral("2 folders • 5 tracks"));

        // A's row shows its cover: a green pixel in the middle of the face.
        const QRect aRow = list->visualRect(list->level()->folderIndex(0));
        const QPoint face(aRow.left() + 1 + 14 + 24, aRow.center().y());
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            const QColor pixel = list->viewport()->grab().toImage().pixelColor(face * list->devicePixelRatioF());
            return pixel.green() > 150 && pixel.red() < 90 && pixel.blue() < 90;
        })) << "no picture on A's row";
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_folders_1000x700.png")));

        // Into A: its second song, clicked, is heard; the library stays.
        clickRow(list, list->level()->folderIndex(0));
        ASSERT_EQ(tab->openFolderPath(), std::optional(home.musicDir() + QStringLiteral("/A")));
        ASSERT_EQ(list->trackRows()->rowCount(), 3);
        QTest::qWait(200);
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_folder_open_1000x700.png")));
        device.clear();
        clickRow(list, list->level()->trackIndex(1));
        EXPECT_TRUE(heard(a2)) << "another song was heard";
        EXPECT_EQ(program.container().read(navigationIndexProvider), 0) << "the library must stay shown";

        // Up to the root, into A again, play the whole folder: it starts at the song clicked.
        QTest::mouseClick(tab->upButton(), Qt::LeftButton);
        ASSERT_EQ(tab->openFolderPath(), std::nullopt);
        clickRow(list, list->level()->folderIndex(0));
        QTest::mouseClick(program.find(QStringLiteral("transportNext")), Qt::LeftButton);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            const auto& current = program.container().read(playback::playerProvider).currentTrack();
            return current && current->filePath.endsWith(QStringLiteral("/A/03 Cedar.flac"));
        }));
        QTest::mouseClick(tab->playButton(), Qt::LeftButton);
        // The song that played before may still sound until the new queue starts.
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            const auto& current = program.container().read(playback::playerProvider).currentTrack();
            return current && current->filePath.endsWith(QStringLiteral("/A/02 Birch.flac"));
        })) << "the whole folder did not resume at the song clicked";
    }

    // The next start remembers it too.
    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    again.window().resize(1000, 500);
    library::FoldersTab* tab = openFolders(again);
    ASSERT_NE(tab, nullptr);
    clickRow(tab->list(), tab->list()->level()->folderIndex(0));
    device.clear();
    QTest::mouseClick(tab->playButton(), Qt::LeftButton);
    EXPECT_TRUE(heard(a2)) << "the resume song was forgotten by the restart";
}

}  // namespace
}  // namespace torvelina::e2e
