// The folders tab offscreen: levels, the up button and the count line, each level's scroll
// offset, a vanished folder, following the playing track; and the library page's requests.

#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/pages/albums_tab.h"
#include "app/features/library/presentation/pages/artists_tab.h"
#include "app/features/library/presentation/pages/folders_tab.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/library_page_requests.h"
#include "app/features/library/presentation/pages/playlists_tab.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/widgets/folder_level_list.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/icon_button.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/scoped_home.h"
#include "tests/support/drain_events.h"
#include "tests/ui/ui_test_support.h"

#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;
using testing_support::drainEvents;

// All tracks share one artist and, by default, one album, so only the path tells them apart unless
// a test changes more.
Track folderTrack(const QString& path, const QString& album = QStringLiteral("Album")) {
    Track t;
    t.id = t.filePath = path;
    t.title = path.section(QLatin1Char('/'), -1);
    t.album = album;
    t.artist = QStringLiteral("Artist");
    t.durationInSeconds = 60;
    return t;
}

// The number is padded to two digits, so text order equals number order: file 01 is at index 0 and
// file 25 at index 24. The index checks below rely on this.
QList<Track> folderTracks(const QString& folder, int count) {
    QList<Track> out;
    for (int i = 1; i <= count; ++i) out << folderTrack(QStringLiteral("%1/%2.flac").arg(folder).arg(i, 2, 10, QLatin1Char('0')));
    return out;
}

LibraryState libraryOf(QList<Track> tracks) { return LibraryState().copyWith({.tracks = std::move(tracks)}); }

class FoldersTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        scope_.setTable(lookupAppLocalizations(u"en").value());
        scope_.resize(800, 600);
        scope_.show();
        tab_ = new FoldersTab(nullptr, {}, &scope_);
        tab_->resize(800, 600);
        tab_->show();
        // The tab reads now_ at each call, so a test moves time forward by changing the member and
        // need not wait for real seconds.
        tab_->setClock([this] { return now_; });
        // 30 tracks directly in A, 2 in its subfolder and 2 in B. The shared parent /m is not a
        // level of its own: the root lists A and B.
        tab_->setLibraryState(libraryOf(folderTracks("/m/A", 30) + folderTracks("/m/A/Sub", 2) + folderTracks("/m/B", 2)));
        drainEvents();
    }
    QScrollBar* bar() const { return tab_->list()->verticalScrollBar(); }
    // Relative to the viewport, so it moves with scrolling and the top is negative for a row above
    // the visible part.
    QRect trackRect(int track) const {
        return tab_->list()->visualRect(tab_->list()->level()->trackIndex(track));
    }
    // Real time, as now_ drives only the tab's clock and not the scrolling.
    void waitForScrolling() { QTest::qWait(450); }

    LocalizationScope scope_;
    FoldersTab* tab_ = nullptr;
    QDateTime now_ = QDateTime(QDate(2026, 5, 1), QTime(12, 0));
};

TEST_F(FoldersTabTest, LevelsUpButtonAndCounts) {
    EXPECT_EQ(tab_->titleLabel()->text(), QStringLiteral("Folders"));
    // The track count reaches into subfolders: 30 + 2 + 2. The list itself shows only the tracks
    // directly in the open folder.
    EXPECT_EQ(tab_->countLabel()->text(), QStringLiteral("2 folders • 34 tracks"));
    EXPECT_TRUE(tab_->upButton()->isHidden());
    EXPECT_TRUE(tab_->playButton()->isEnabled());
    FolderLevelView* list = tab_->list();
    ASSERT_EQ(list->level()->folders().size(), 2);
    // Rows: the top band, two folders, no tracks at the root, the bottom band.
    EXPECT_EQ(list->level()->rowCount(), 4);
    EXPECT_EQ(list->visualRect(list->level()->folderIndex(0)).height(), kFolderRowHeight);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->level()->folderIndex(0)).center());
    EXPECT_EQ(tab_->openFolderPath(), std::optional(QStringLiteral("/m/A")));
    EXPECT_EQ(tab_->titleLabel()->text(), QStringLiteral("A"));
    // 32 counts the two tracks in Sub, while the rows checked below are the 30 that lie directly
    // in A.
    EXPECT_EQ(tab_->countLabel()->text(), QStringLiteral("1 folder • 32 tracks"));
    EXPECT_FALSE(tab_->upButton()->isHidden());
    EXPECT_EQ(list->trackRows()->rowCount(), 30);
    // The top band and the one folder row lie above the first track.
    EXPECT_EQ(trackRect(0).top(), kFolderListTopBand + kFolderRowHeight);
    EXPECT_EQ(trackRect(0).height(), kFolderTrackRowHeight);

    // Index 0 is now Sub, since the same list shows the new level.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->level()->folderIndex(0)).center());
    EXPECT_EQ(tab_->countLabel()->text(), QStringLiteral("2 tracks"));
    QTest::mouseClick(tab_->upButton(), Qt::LeftButton);
    EXPECT_EQ(tab_->openFolderPath(), std::optional(QStringLiteral("/m/A")));
    QTest::mouseClick(tab_->upButton(), Qt::LeftButton);
    // No path stands for the root, which is reached straight from /m/A without a stop at /m.
    EXPECT_EQ(tab_->openFolderPath(), std::nullopt);
    EXPECT_TRUE(tab_->upButton()->isHidden());
}

TEST_F(FoldersTabTest, ALibraryGivenWhileHiddenIsShownWhenTheTabIsAtTheOpenLevel) {
    tab_->openFolder(QStringLiteral("/m/A"));
    tab_->hide();
    // The new library has no Sub, so a count that still names a folder would come from the old
    // one.
    tab_->setLibraryState(libraryOf(folderTracks("/m/A", 5) + folderTracks("/m/B", 2)));
    tab_->show();
    drainEvents();
    EXPECT_EQ(tab_->openFolderPath(), std::optional(QStringLiteral("/m/A")));
    EXPECT_EQ(tab_->titleLabel()->text(), QStringLiteral("A"));
    EXPECT_EQ(tab_->countLabel()->text(), QStringLiteral("5 tracks"));
    EXPECT_EQ(tab_->list()->trackRows()->rowCount(), 5);
}

TEST_F(FoldersTabTest, AFolderOpenedWhileHiddenIsFoundInTheLatestLibrary) {
    tab_->hide();
    tab_->setLibraryState(libraryOf(folderTracks("/m/C", 3)));
    tab_->openFolder(QStringLiteral("/m/C"));
    // Checked before the tab is shown: opening a folder looks in the library given last, even if
    // that one has not been on screen yet.
    EXPECT_EQ(tab_->list()->trackRows()->rowCount(), 3);
    tab_->show();
    drainEvents();
    EXPECT_EQ(tab_->openFolderPath(), std::optional(QStringLiteral("/m/C")));
    EXPECT_EQ(tab_->countLabel()->text(), QStringLiteral("3 tracks"));
}

TEST_F(FoldersTabTest, EachLevelKeepsItsOffsetAndAnOpenedLevelStartsAtItsTop) {
    tab_->openFolder(QStringLiteral("/m/A"));
    // Without this much range the bar would clamp 500 to its maximum and the check after the
    // update would compare the wrong value.
    ASSERT_GT(bar()->maximum(), 500);
    bar()->setValue(500);
    // A library update keeps the level where the user left it.
    tab_->setLibraryState(libraryOf(folderTracks("/m/A", 31) + folderTracks("/m/A/Sub", 2) + folderTracks("/m/B", 2)));
    EXPECT_EQ(bar()->value(), 500);
    tab_->openFolder(QStringLiteral("/m/A/Sub"));
    EXPECT_EQ(bar()->value(), 0);
    tab_->goUp();
    // Going up starts at the top as well; the 500 left at /m/A is not brought back.
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(FoldersTabTest, AVanishedFolderGoesBackToTheRootAfterTheFrame) {
    tab_->openFolder(QStringLiteral("/m/B"));
    tab_->setLibraryState(libraryOf(folderTracks("/m/A", 3) + folderTracks("/m/C", 1)));
    // This build already shows the root.
    EXPECT_EQ(tab_->level().node, nullptr);
    // The open path is still the old one although the level shown is the root. It is cleared only
    // once the pending events have run, so code that reads both in between sees them differ.
    EXPECT_EQ(tab_->openFolderPath(), std::optional(QStringLiteral("/m/B")));
    drainEvents();
    EXPECT_EQ(tab_->openFolderPath(), std::nullopt);
}

TEST_F(FoldersTabTest, FollowingWaitsThreeSecondsAfterATapAndLeavesAVisibleRowAlone) {
    tab_->openFolder(QStringLiteral("/m/A"));
    const QString far = QStringLiteral("/m/A/25.flac");
    const QString near = QStringLiteral("/m/A/03.flac");
    // The tap starts the pause of three seconds, measured with the test's clock.
    QTest::mouseClick(tab_->list()->viewport(), Qt::LeftButton, {}, trackRect(0).center());
    // 100 ms short of the three seconds. The later step of 5 s brings it to 7.9 s after the tap,
    // well past the pause.
    now_ = now_.addMSecs(2900);
    tab_->followPlaying(far);
    waitForScrolling();
    EXPECT_EQ(bar()->value(), 0) << "within 3 s of a tap";
    // Partly visible: no scrolling.
    now_ = now_.addSecs(5);
    // Track 03 is at index 2 and already in view, so the offset must not change even though
    // following is allowed again.
    tab_->followPlaying(near);
    waitForScrolling();
    EXPECT_EQ(bar()->value(), 0);
    tab_->followPlaying(far);
    waitForScrolling();
    // Track 25 has 24 rows of 90 pixels above it, plus the folder row and the top band. Taking 90
    // off again leaves one row of context above the track: 24 * 90 - 90 = 2070. The end of the
    // list caps the offset.
    EXPECT_EQ(bar()->value(), std::min(bar()->maximum(), kFolderRowHeight + kFolderListTopBand + 24 * 90 - 90));
    EXPECT_GE(trackRect(24).top(), 0);
}

class LibraryRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.setTable(lookupAppLocalizations(u"en").value());
        window_.resize(1000, 700);
        window_.show();
        container_ = prefs_.container();
        page_ = new LibraryPage(container_.get(), &window_);
        page_->resize(window_.size());
        page_->show();
        // The library of the empty test home has started and published before the page is
        // given the test's own library.
        QTest::qWait(300);
        // Lets the changes from that start settle, so they cannot overwrite the library set below.
        drainEvents();
        QList<Track> all = folderTracks("/m/Jazz", 40);
        // Gives the Jazz folder an artist of its own, so opening "Miles" shows just those forty
        // tracks.
        for (Track& t : all) t.artist = QStringLiteral("Miles");
        all += folderTracks("/m/Rock", 3);
        state_ = libraryOf(all);
        page_->setLibraryState(state_);
    }
    void TearDown() override {
        // The page has to go before the members do. They are destroyed in reverse order, so
        // container_ would be gone before window_ deleted its child page, which was given a plain
        // pointer to that container.
        delete page_;
        drainEvents();
    }

    // Declared first, so the test home is in place before prefs_ and the rest are made and is
    // still there while they are destroyed.
    torvelina::testing::ScopedHome home_;
    torvelina::testing::TempPreferences prefs_;
    LocalizationScope window_;
    std::shared_ptr<ProviderContainer> container_;
    LibraryPage* page_ = nullptr;
    LibraryState state_;
};

TEST_F(LibraryRequestsTest, AnAlbumRequestActsOnceAndItsFirstBackIsLeftToTheCaller) {
    page_->showSection(LibrarySection::folders);
    const QString key = state_.albums().constFirst().key;
    // The page acts on a request when events run, so the drain comes before the checks.
    container_->notifier(requestedLibraryAlbumProvider).set(key);
    drainEvents();
    EXPECT_EQ(page_->shownSection(), LibrarySection::albums);
    EXPECT_EQ(page_->albumsTab()->openAlbumKey(), std::optional(key));
    // Acting on the request clears it, which is why it takes effect just once.
    EXPECT_EQ(container_->read(requestedLibraryAlbumProvider), std::nullopt);
    // The first back after a request returns false and leaves the album open, so the caller can
    // handle it. The second is taken and closes the album.
    EXPECT_FALSE(page_->requests()->takeSystemBack());
    EXPECT_EQ(page_->albumsTab()->openAlbumKey(), std::optional(key));
    EXPECT_TRUE(page_->requests()->takeSystemBack());
    EXPECT_EQ(page_->albumsTab()->openAlbumKey(), std::nullopt);

    // A blank key changes nothing and stays as written.
    page_->showSection(LibrarySection::tracks);
    // Spaces only, so a check for an empty text alone would let it through and switch to the
    // albums.
    container_->notifier(requestedLibraryAlbumProvider).set(QStringLiteral("  "));
    drainEvents();
    EXPECT_EQ(page_->shownSection(), LibrarySection::tracks);
    EXPECT_EQ(container_->read(requestedLibraryAlbumProvider), std::optional(QStringLiteral("  ")));
}

TEST_F(LibraryRequestsTest, ASectionRequestShowsTheSectionAndIsCleared) {
    container_->notifier(librarySectionRequestProvider).set(LibrarySection::cloud);
    drainEvents();
    EXPECT_EQ(page_->shownSection(), LibrarySection::cloud);
    EXPECT_EQ(container_->read(librarySectionRequestProvider), std::nullopt);
}

TEST_F(LibraryRequestsTest, ARevealClosesWhatIsOpenAndBringsTheRowAFifthBelowTheTop) {
    page_->showSection(LibrarySection::artists);
    // Opens something in two other tabs, so the reveal has an artist and the history to close.
    page_->artistsTab()->openArtist(QStringLiteral("Miles"));
    page_->playlistsTab()->setHistoryOpen(true);
    ASSERT_TRUE(page_->artistsTab()->openArtistName().has_value());
    const QString target = QStringLiteral("/m/Jazz/31.flac");
    container_->notifier(revealFolderProvider).set(RevealFolderRequest{QStringLiteral("/m/Jazz"), target});
    drainEvents();
    EXPECT_EQ(page_->shownSection(), LibrarySection::folders);
    EXPECT_EQ(page_->artistsTab()->openArtistName(), std::nullopt);
    EXPECT_NE(page_->playlistsTab()->view(), PlaylistsTabView::history);
    EXPECT_EQ(container_->read(revealFolderProvider), std::nullopt);
    FoldersTab* folders = page_->foldersTab();
    EXPECT_EQ(folders->openFolderPath(), std::optional(QStringLiteral("/m/Jazz")));
    // File 31 of the folder is at index 30. The row is known before the scrolling is over.
    EXPECT_EQ(folders->revealRowIndex(), 30);
    // The target path is cleared when the reveal is done; only then does the row's position mean
    // anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !folders->revealPath().has_value(); }, 3000));
    FolderLevelView* list = folders->list();
    const QRect row = list->visualRect(list->level()->trackIndex(30));
    // The row's top sits at 20% of the visible height, with 2 pixels allowed for rounding.
    EXPECT_NEAR(row.top(), 0.2 * list->viewport()->height(), 2);

    // The back rule of the folders tab: one level up, then not consumed at the root.
    EXPECT_TRUE(page_->requests()->takeSystemBack());
    // Jazz lies directly under the root, so one step up is enough and the next back is left to the
    // caller.
    EXPECT_EQ(folders->openFolderPath(), std::nullopt);
    EXPECT_FALSE(page_->requests()->takeSystemBack());
}

TEST_F(LibraryRequestsTest, ARevealOfATrackNotInTheFolderClearsItsTarget) {
    container_->notifier(revealFolderProvider).set(RevealFolderRequest{QStringLiteral("/m/Rock"), QStringLiteral("/x.flac")});
    drainEvents();
    FoldersTab* folders = page_->foldersTab();
    // The folder opens but has no such track, so the index is -1. The target must still be
    // cleared, or the reveal would stay pending, and the list stays at its top.
    EXPECT_EQ(folders->revealRowIndex(), -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !folders->revealPath().has_value(); }, 2000));
    EXPECT_EQ(folders->list()->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace torvelina::library
