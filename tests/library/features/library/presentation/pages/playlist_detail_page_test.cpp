// The playlist page offscreen over a scanned music folder and a real playlists box: rows in
// stored order past an id the library does not know, a drag by the handle that moves the right
// stored id, removal asked first by the button and by a swipe towards the start, the track
// picker's ticks in order, and a playlist store that refuses to write (its files made
// unchangeable): the store's reason is shown, never "already there" or "removed".

#include "app/core/localization/l10n.h"
#include "app/core/localization/localization_scope.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/record_box.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/pages/playlist_detail_page.h"
#include "app/features/library/presentation/pages/playlist_pickers.h"
#include "app/features/library/presentation/pages/playlists_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/play_history_list.h"
#include "app/features/library/presentation/widgets/playlist_add_menu.h"
#include "app/features/library/presentation/widgets/playlist_track_list.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/scoped_home.h"
#include "tests/support/drain_events.h"
#include "tests/support/run_task.h"
#include "tests/support/shown_child.h"
#include "tests/support/unchangeable_folder.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using testing_support::drainEvents;
using testing_support::newestShownChild;
using testing_support::runTask;

// sendEvent calls the handler directly, so its effect can be checked on the next line. The held
// argument is the set of buttons down after the event: the left one for a press or a move, none
// for a release. The point is in the coordinates of the receiving widget.
void sendPlaylistMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Each test starts from three real files that the library has already scanned. Tests change
// playlists through the page or the provider and then compare with stored(), which reads the
// provider and not the page.
class PlaylistDetailPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::sync(lookupAppLocalizations(u"en").value());
        window_.setTable(lookupAppLocalizations(u"en").value());
        window_.resize(1000, 700);
        window_.show();
        const QString folder = home_.path("Music/Mix");
        for (const char* title : {"Amber", "Birch", "Cedar"}) {
            ASSERT_TRUE(torvelina::testing::makeAudioFile(folder + "/" + title + ".flac", {.title = title, .artist = "Band", .album = "Mix"}));
        }
        // The files and both preferences are in place before the container is made, so the library
        // read from it finds the folder to scan.
        prefs_.store->setStringList(prefs::desktopMusicFoldersV1.key(), {folder});
        prefs_.store->setBool(prefs::desktopMusicSourcesConfiguredV1.key(), true);
        container_ = prefs_.container();
        // Both conditions are needed: a library that is not scanning may simply not have started,
        // and the count of 3 shows that the scan went through. The limit is 30 seconds in place of
        // Qt's default of 5.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const LibraryState& s = container_->read(libraryProvider);
                return !s.isScanning() && s.tracks().size() == 3;
            },
            30000));
    }
    void TearDown() override {
        // container_ is declared after window_ and so is destroyed before it. The page is deleted
        // here, while its container still exists; for a test that opened none the pointer is null
        // and the delete does nothing.
        delete page_;
        drainEvents();
    }
    // A track's id is its file path, so this value serves both for filling playlists and for
    // comparing stored ids.
    QString song(const char* title) const { return home_.path("Music/Mix/") + title + ".flac"; }
    // Runs the provider's tasks to their end and returns the new playlist's id. An empty list of
    // ids skips the second step and leaves the playlist empty.
    QString makePlaylist(const QStringList& ids) {
        const auto id = runTask(container_->notifier(playlistsProvider).createPlaylist(QStringLiteral("Road")));
        EXPECT_TRUE(id.has_value());
        if (!ids.isEmpty()) {
            EXPECT_TRUE(runTask(container_->notifier(playlistsProvider).addTracksToPlaylist(*id, ids)).ok());
        }
        return id.value_or(QString());
    }
    // Returns a copy of the playlist as it is now, so it has to be called again after each change.
    // An id that is not found gives a default playlist.
    playback::Playlist stored(const QString& id) const {
        for (const playback::Playlist& p : container_->read(playlistsProvider).playlists) {
            if (p.id == id) return p;
        }
        return {};
    }
    // Remembers the page in page_ for the helpers and for TearDown, which deletes just that one.
    // Call it once per test.
    PlaylistDetailPage* open(const QString& id) {
        page_ = new PlaylistDetailPage(container_.get(), stored(id), {}, &window_);
        page_->resize(window_.size());
        page_->show();
        drainEvents();
        return page_;
    }
    // Here row counts the rows on screen, which leave out ids the library does not know, so it can
    // differ from the index in the stored playlist. The point is in viewport coordinates, ready
    // for sendPlaylistMouse.
    QPoint rowPoint(int row, bool handle) const {
        PlaylistTrackList* list = page_->list();
        const QRect rect = list->visualRect(list->rows()->index(row));
        return handle ? list->delegate()->handleRect(rect).center() : rect.center();
    }
    // Empty text means that no message is shown, so the tests can poll this until something
    // appears.
    QString snackText() const {
        auto* snack = newestShownChild<SnackBar>(window_);
        return snack ? snack->text() : QString();
    }
    // Waits for the question and presses the button with this object name. A failed ASSERT leaves
    // just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void answer(const char* button) {
        InWindowDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = newestShownChild<InWindowDialog>(window_)) != nullptr; }));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        drainEvents();
    }

    torvelina::testing::ScopedHome home_;
    torvelina::testing::TempPreferences prefs_;
    LocalizationScope window_;
    std::shared_ptr<ProviderContainer> container_;
    PlaylistDetailPage* page_ = nullptr;
};

TEST_F(PlaylistDetailPageTest, ADragByTheHandleMovesTheStoredIdPastOneTheLibraryDoesNotKnow) {
    const QString id = makePlaylist({song("Amber"), "/gone/x.flac", song("Birch"), song("Cedar")});
    open(id);
    // Four ids are stored, but "/gone/x.flac" has no track in the library, so three rows are
    // shown.
    ASSERT_EQ(page_->shown().tracks.size(), 3);
    EXPECT_TRUE(page_->playButton()->isVisible());
    EXPECT_FALSE(page_->emptyView()->isVisible());

    PlaylistTrackList* list = page_->list();
    // Shown row 2 is Cedar, which sits at index 3 in the stored list. Using the row number as the
    // stored index would move Birch instead.
    const QPoint from = rowPoint(2, true);
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A press on the handle starts the drag at once, before any movement.
    ASSERT_TRUE(list->dragging());
    // Moves up in steps of 20 pixels, as a hand would, until the pointer is near the top edge,
    // above the first row.
    for (int y = from.y(); y > 4; y -= 20) sendPlaylistMouse(list->viewport(), QEvent::MouseMove, {from.x(), y}, Qt::LeftButton);
    EXPECT_EQ(list->dropPosition(), 0);
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonRelease, {from.x(), 4}, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(id).trackIds.constFirst() == song("Cedar"); }));
    // Cedar goes to the front and the unknown id keeps its place between Amber and Birch;
    // reordering must not drop ids that are not shown.
    EXPECT_EQ(stored(id).trackIds, (QStringList{song("Cedar"), song("Amber"), "/gone/x.flac", song("Birch")}));
    // The store and the page are waited for separately, since the page shows the new order only
    // after it hears of the change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page_->shown().tracks.constFirst().title == QStringLiteral("Cedar"); }));
}

TEST_F(PlaylistDetailPageTest, TheButtonAndTheSwipeAskFirstAndCancelKeepsTheRow) {
    const QString id = makePlaylist({song("Amber"), song("Birch")});
    open(id);
    PlaylistTrackList* list = page_->list();
    // The remove button is painted by the delegate and is no widget, so the click goes to the
    // viewport at the centre of the button's rectangle in row 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->delegate()->removeRect(list->visualRect(list->rows()->index(0))).center());
    ASSERT_NO_FATAL_FAILURE(answer("dialogCancel"));
    EXPECT_EQ(stored(id).trackIds.size(), 2);

    // Towards the end: nothing. Towards the start past a third of the row: asked.
    const QPoint start = rowPoint(1, false);
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendPlaylistMouse(list->viewport(), QEvent::MouseMove, start + QPoint(200, 0), Qt::LeftButton);
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonRelease, start + QPoint(200, 0), Qt::NoButton);
    drainEvents();
    EXPECT_EQ(newestShownChild<InWindowDialog>(window_), nullptr);
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Eleven moves take the pointer from 20 to 420 pixels to the left. The row is at most 1000
    // wide, so a third of it is about 333 and 420 lies past the limit.
    for (int dx = 20; dx <= 420; dx += 40) sendPlaylistMouse(list->viewport(), QEvent::MouseMove, start - QPoint(dx, 0), Qt::LeftButton);
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonRelease, start - QPoint(420, 0), Qt::NoButton);
    // The row stays marked as swiped while the question is open, and Cancel has to set it back to
    // -1.
    EXPECT_EQ(list->swipedRow(), 1);
    ASSERT_NO_FATAL_FAILURE(answer("dialogCancel"));
    EXPECT_EQ(list->swipedRow(), -1);
    EXPECT_EQ(stored(id).trackIds.size(), 2);

    // The same swipe again shows that a cancelled one leaves the row fit for another, this time
    // with a yes.
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int dx = 20; dx <= 420; dx += 40) sendPlaylistMouse(list->viewport(), QEvent::MouseMove, start - QPoint(dx, 0), Qt::LeftButton);
    sendPlaylistMouse(list->viewport(), QEvent::MouseButtonRelease, start - QPoint(420, 0), Qt::NoButton);
    ASSERT_NO_FATAL_FAILURE(answer("dialogConfirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(id).trackIds == QStringList{song("Amber")}; }));
    EXPECT_EQ(snackText(), QStringLiteral("Birch removed from playlist"));
}

TEST_F(PlaylistDetailPageTest, ThePickerAddsTheTicksInTheOrderTheyWereTicked) {
    const QString id = makePlaylist({song("Birch")});
    open(id);
    page_->startAdd(PlaylistAddSource::libraryTracks);
    auto* picker = newestShownChild<TrackPickerPage>(window_);
    ASSERT_NE(picker, nullptr);
    // With no ticks there is nothing to add, so Done is off.
    EXPECT_FALSE(picker->doneButton()->isEnabled());
    picker->toggle(song("Birch"));  // already there: no tick
    picker->toggle(song("Cedar"));
    picker->toggle(song("Amber"));
    EXPECT_EQ(picker->doneButton()->text(), QStringLiteral("Done (2)"));
    QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(id).trackIds.size() == 3; }));
    // Cedar comes before Amber because it was ticked first; the picker's own list order plays no
    // part. New tracks go after the one already there.
    EXPECT_EQ(stored(id).trackIds, (QStringList{song("Birch"), song("Cedar"), song("Amber")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newestShownChild<TrackPickerPage>(window_) == nullptr; }));
    EXPECT_EQ(snackText(), QStringLiteral("2 tracks added"));
}

TEST_F(PlaylistDetailPageTest, AStoreThatCannotWriteIsReportedWithItsReason) {
    const QString id = makePlaylist({song("Amber")});
    open(id);
    // The boxes' folder and the playlists' file are made unchangeable under the open box.
    const QString boxes = prefs_.dir.filePath(QStringLiteral("boxes"));
    // Both are named locals, so they last until the end of the test and cover the add as well as
    // the removal.
    const testing_support::UnchangeableFolder folder(boxes);
    const testing_support::UnchangeableFolder file(boxes + QStringLiteral("/playlists") + store::BoxFiles::kDataExtension);
    // A trial write decides whether the test makes sense: if the file could not be made
    // unchangeable, or adding Cedar still succeeds, the test is skipped. When the trial fails as
    // wanted, Cedar must not be in the playlist, which the comparison with Amber alone confirms.
    if (!file.made() || runTask(container_->notifier(playlistsProvider).addTracksToPlaylist(id, {song("Cedar")})).ok())
        GTEST_SKIP() << "this file system keeps taking writes";

    page_->startAdd(PlaylistAddSource::libraryTracks);
    auto* picker = newestShownChild<TrackPickerPage>(window_);
    ASSERT_NE(picker, nullptr);
    picker->toggle(song("Birch"));
    QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackText().isEmpty(); }));
    const QString error = container_->read(playlistsProvider).errorMessage.value_or(QString());
    EXPECT_TRUE(error.startsWith(L10n::current().errAdd())) << error.toStdString();
    // The message on screen must be the provider's own error text, which begins with the localized
    // words for a failed add.
    EXPECT_EQ(snackText(), error);
    // The failed write must not leave Birch in the playlist held in memory either.
    EXPECT_EQ(stored(id).trackIds, QStringList{song("Amber")});

    // The old message has to go first, or the wait for a text that is not empty would end at once
    // with the add error.
    for (SnackBar* s : window_.findChildren<SnackBar*>()) delete s;
    page_->requestRemoval(0);
    ASSERT_NO_FATAL_FAILURE(answer("dialogConfirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackText().isEmpty(); }));
    EXPECT_FALSE(snackText().contains(QStringLiteral("removed"))) << snackText().toStdString();
    EXPECT_TRUE(snackText().startsWith(L10n::current().errDeleteTrack())) << snackText().toStdString();
    EXPECT_EQ(stored(id).trackIds, QStringList{song("Amber")});
}

TEST_F(PlaylistDetailPageTest, TheAddMenuShowsEveryEntryWholeAtTheFirstSizeAndALargerOne) {
    // Under the window's own style rules, which give every push button a padding and a minimum.
    window_.setStyleSheet(TorvelinaTheme::darkTheme().styleSheet(1.0));
    open(makePlaylist({}));
    // Both rounds use the same page, so the second also shows that the menu lays itself out anew
    // after the window has grown.
    for (const QSize size : {QSize(1000, 700), QSize(1600, 900)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        window_.resize(size);
        page_->resize(size);
        page_->openAddMenu();
        drainEvents();
        auto* sheet = newestShownChild<GlassBottomSheet>(window_);
        ASSERT_NE(sheet, nullptr);
        const QRect panel = sheet->panelRect();
        EXPECT_TRUE(sheet->rect().contains(panel));
        for (const char* name : {"addMenu_fromLibrary", "addMenu_folderFromLibrary", "addMenu_filesFromComputer",
                                 "addMenu_folderFromComputer"}) {
            auto* entry = sheet->findChild<QAbstractButton*>(QString::fromLatin1(name));
            ASSERT_NE(entry, nullptr) << name;
            // The entry's position is mapped to the sheet because the panel's rectangle is in the
            // sheet's coordinates; the entry's own geometry is relative to its parent.
            EXPECT_TRUE(panel.contains(QRect(entry->mapTo(sheet, QPoint()), entry->size()))) << name;
            // Each line of the entry as tall as its text, the subtitle below the title.
            const QList<QLabel*> lines = entry->findChildren<QLabel*>();
            // The checks below rely on this order of the labels: index 1 is the title and index 2
            // the subtitle.
            ASSERT_EQ(lines.size(), 3) << name;  // the icon, the title, the subtitle
            for (QLabel* line : lines) EXPECT_GE(line->height(), line->sizeHint().height()) << name;
            EXPECT_GE(lines[2]->geometry().top(), lines[1]->geometry().bottom()) << name;
        }
        // Closed before the next round, so that the sheet found there is the one opened at the new
        // size.
        sheet->dismiss();
        drainEvents();
    }
}

TEST_F(PlaylistDetailPageTest, TheTabClosesAPlaylistDeletedElsewhere) {
    const QString id = makePlaylist({});
    PlaylistsTab tab(container_.get(), &window_);
    tab.resize(window_.size());
    tab.show();
    // The playlists reach the tab after it is shown, so the test waits for the cards before it
    // counts or clicks them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.view() == PlaylistsTabView::cards; }));
    ASSERT_EQ(tab.cards().size(), 1);
    QTest::mouseClick(tab.cards().constFirst(), Qt::LeftButton, {}, QPoint(40, 30));
    ASSERT_EQ(tab.view(), PlaylistsTabView::playlist);
    ASSERT_NE(tab.detailPage(), nullptr);
    EXPECT_TRUE(tab.detailPage()->emptyView()->isVisible());
    EXPECT_FALSE(tab.detailPage()->playButton()->isVisible());
    // The deletion goes through the provider and not through the tab, which has to notice by
    // itself that the playlist it shows is gone.
    runTask(container_->notifier(playlistsProvider).deletePlaylist(id));
    // This was the only playlist, so the tab goes to its empty view and not back to the cards. The
    // detail page must be gone too, and the history row stays visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.view() == PlaylistsTabView::empty; }));
    EXPECT_EQ(tab.detailPage(), nullptr);
    EXPECT_TRUE(tab.emptyBlock()->isVisible());
    EXPECT_TRUE(tab.historyRow()->isVisible());
}

}  // namespace
}  // namespace torvelina::library
