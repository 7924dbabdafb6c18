// Library → Playlists as a user goes through it: a playlist created with spaces around its name,
// two tracks ticked in the track picker, the second dragged to the top (the stored order
// follows), Play heard from the first row with the player section shown, a tapped row heard
// from its start, and the history row counting the two tracks played, its first row heard again
// from its start.

#include "app/core/navigation/navigation_index.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/playlist_detail_page.h"
#include "app/features/library/presentation/pages/playlist_pickers.h"
#include "app/features/library/presentation/pages/playlists_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/widgets/play_history_list.h"
#include "app/features/library/presentation/widgets/playlist_add_menu.h"
#include "app/features/library/presentation/widgets/playlist_track_list.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/library_driver.h"
#include "e2e/support/screenshot_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class PlaylistsUserTest : public EndToEndTest {
protected:
    static void drag(QWidget* viewport, QPoint from, QPoint to) {
        const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 8; ++step) send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Where in `chirp` the newest tenth of a second of captured sound lies, in seconds; none when
    // that stretch is silent or another song.
    std::optional<double> heardIn(const Chirp& chirp) const {
        const std::vector<float> newest = device.tail(kRate / 10);
        if (newest.size() < std::size_t(kRate / 10) * 2 || peakDbfs(newest, 0, kRate / 10) < -30.0) return std::nullopt;
        const auto at = chirp.timeAt(newest, 0, kRate / 10);
        if (!at || *at < -0.25 || *at > chirp.seconds) return std::nullopt;
        return at;
    }
    // Waits until `chirp` is heard from its beginning since `since` started: the sound a user
    // hears after an action, not a song that was already playing.
    bool heardFromItsStart(const Chirp& chirp, const QElapsedTimer& since) const {
        return InProcessProgram::waitUntil(
            [&] {
                const auto at = heardIn(chirp);
                return at && *at <= since.elapsed() / 1000.0 + 0.25;
            },
            30s);
    }
};

TEST_F(PlaylistsUserTest, CreateFillReorderPlayAndReplayFromTheHistory) {
    // Long enough that no song ends (and the next one starts) while the case runs, in bands apart.
    const Chirp amber{.startHz = 300.0, .slopeHzPerSecond = 20.0, .amplitude = 0.25, .seconds = 30.0};
    const Chirp birch{.startHz = 1200.0, .slopeHzPerSecond = 20.0, .amplitude = 0.25, .seconds = 30.0};
    const Chirp cedar{.startHz = 2400.0, .slopeHzPerSecond = 20.0, .amplitude = 0.25, .seconds = 30.0};
    const QString amberPath = chirpFile(QStringLiteral("Amber.flac"), amber);
    const QString birchPath = chirpFile(QStringLiteral("Birch.flac"), birch);
    chirpFile(QStringLiteral("Cedar.flac"), cedar);

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1000, 700);
    ProviderContainer& c = program.container();
    // What the window shows at its first size and a larger one, kept for looking at.
    const auto shoot = [&](const QString& name) {
        for (const QSize size : {QSize(1600, 900), QSize(1000, 700)}) {
            program.window().resize(size);
            QTest::qWait(250);
            EXPECT_TRUE(program.screenshot().save(
                screenshotDir() + QStringLiteral("/%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height())));
        }
    };
    auto* page = openScannedLibrary(program, 3);
    ASSERT_NE(page, nullptr);
    page->showSection(library::LibrarySection::playlists);
    library::PlaylistsTab* tab = page->playlistsTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->isVisible() && tab->view() == library::PlaylistsTabView::empty; }));
    EXPECT_TRUE(tab->emptyBlock()->isVisible());

    // Create "  Road  ": the card reads "Road".
    ASSERT_TRUE(page->createButton()->isVisible());
    QTest::mouseClick(page->createButton(), Qt::LeftButton);
    QWidget* dialog = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return (dialog = program.find(QStringLiteral("createPlaylistDialog"))) != nullptr; }));
    dialog->findChild<QLineEdit*>(QStringLiteral("dialogField"))->setText(QStringLiteral("  Road  "));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->cards().size() == 1; }));
    const QString id = tab->cards().constFirst()->playlistId();
    EXPECT_EQ(c.read(library::playlistsProvider).playlists.constFirst().name, QStringLiteral("Road"));
    shoot(QStringLiteral("playlists_cards"));

    // Open → Add → From library: tick two → Done (2).
    QTest::mouseClick(tab->cards().constFirst(), Qt::LeftButton, {}, QPoint(40, 30));
    library::PlaylistDetailPage* detail = tab->detailPage();
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(page->createButton()->isVisible());
    EXPECT_TRUE(detail->emptyView()->isVisible());
    shoot(QStringLiteral("playlist_empty"));
    QTest::mouseClick(detail->addButton(), Qt::LeftButton);
    QWidget* fromLibrary = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return (fromLibrary = program.find(QStringLiteral("addMenu_fromLibrary"))) && fromLibrary->isVisible(); }));
    shoot(QStringLiteral("playlist_add_menu"));
    QTest::mouseClick(fromLibrary, Qt::LeftButton);
    library::TrackPickerPage* picker = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return (picker = program.find<library::TrackPickerPage>(QStringLiteral("trackPickerPage"))) && picker->isVisible(); }));
    const auto tickRow = [&](const QString& path) {
        const auto& rows = picker->filteredTracks();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].id != path) continue;
            QListView* list = picker->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(i, 0)).center());
        }
    };
    tickRow(amberPath);
    tickRow(birchPath);
    EXPECT_EQ(picker->doneButton()->text(), QStringLiteral("Done (2)"));
    shoot(QStringLiteral("playlists_track_picker"));
    QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
    const auto storedIds = [&] {
        for (const playback::Playlist& p : c.read(library::playlistsProvider).playlists) {
            if (p.id == id) return p.trackIds;
        }
        return QStringList();
    };
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return detail->list()->rows()->rowCount() == 2; }));
    EXPECT_EQ(storedIds(), (QStringList{amberPath, birchPath}));

    // The second row dragged to the top.
    library::PlaylistTrackList* rows = detail->list();
    const QRect second = rows->visualRect(rows->rows()->index(1));
    drag(rows->viewport(), rows->delegate()->handleRect(second).center(), QPoint(rows->delegate()->handleRect(second).center().x(), 6));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return storedIds() == QStringList{birchPath, amberPath}; }));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return rows->rows()->track(0).id == birchPath; }));
    shoot(QStringLiteral("playlist_detail"));

    // The folder picker: the music folder with its three tracks, one of them new.
    detail->startAdd(library::PlaylistAddSource::libraryFolder);
    auto* folders = program.find<library::FolderPickerPage>(QStringLiteral("folderPickerPage"));
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->folders().folderPaths, QStringList{home.musicDir()});
    shoot(QStringLiteral("playlist_folder_picker"));
    folders->dismiss();

    // Play: the first row is heard and the player section opens.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(detail->playButton(), Qt::LeftButton);
    ASSERT_TRUE(heardFromItsStart(birch, clock)) << "the first row was not what played";
    EXPECT_EQ(c.read(navigationIndexProvider), 1);

    // Back in the library, the second row played from itself: two tracks in the history.
    QTest::mouseClick(program.find(QStringLiteral("navButton_library")), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return rows->isVisible(); }));
    clock.restart();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->rows()->index(1)).center() - QPoint(200, 0));
    ASSERT_TRUE(heardFromItsStart(amber, clock)) << "the tapped row was not what played";
    EXPECT_EQ(c.read(navigationIndexProvider), 0) << "a row plays without leaving the library";
    QTest::mouseClick(detail->backButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->view() == library::PlaylistsTabView::cards && tab->historyRow()->isVisible(); }));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->historyRow()->subtitle() == QStringLiteral("2"); }));
    QTest::mouseClick(tab->historyRow(), Qt::LeftButton);
    ASSERT_EQ(tab->view(), library::PlaylistsTabView::history);
    auto* history = tab->historyList()->list();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return history->isVisible() && history->rows()->rowCount() == 2; }));
    // The newest first: Amber, played last. Heard far enough into it that a start from the
    // history's first row is told apart from Amber playing on.
    EXPECT_EQ(history->rows()->track(0).id, amberPath);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return heardIn(amber).value_or(0.0) > 3.0; }, 30s));
    clock.restart();
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, history->visualRect(history->rows()->index(0)).center() - QPoint(200, 0));
    ASSERT_TRUE(heardFromItsStart(amber, clock)) << "the history's first row did not start again";
    EXPECT_TRUE(history->rows()->isPlaying(0));
}

}  // namespace
}  // namespace torvelina::e2e
