// The user's operations on the library beside scanning: favourites, search, hiding and deleting
// files to the Trash, on a real music folder, track box and playlists box.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/library/data/library_repository_impl.h"
#include "app/features/library/data/playlist_repository_impl.h"
#include "app/features/library/presentation/delete_status_texts.h"
#include "app/features/library/presentation/providers/library_notifier.h"
#include "app/features/library/presentation/providers/library_preferences.h"
#include "platform/state/async_tasks.h"
#include "tests/app/support/box_test_support.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/test_scanner_environment.h"
#include "tests/support/run_task.h"
#include "tests/support/unchangeable_folder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

namespace torvelina::library {
namespace {

using playback::Track;
using testing_support::runTask;

// Ids are sorted because the tests care which tracks are present, not their order. Expected lists
// must therefore be written in path order: Blood, Star, Song.
QStringList idsOf(const QList<Track>& tracks) {
    QStringList ids;
    for (const Track& t : tracks) ids.append(t.id);
    ids.sort();
    return ids;
}

// The ids of what the store answered; its failure as the one entry "failed: <text>".
QStringList idsOf(const Result<QList<Track>>& tracks) {
    if (!tracks) return {QStringLiteral("failed: ") + QString::fromStdString(tracks.errorMessage())};
    return idsOf(tracks.value());
}

// Each test gets its own temporary folder with three audio files, preferences and a record store.
// Tracks go from the files through the scanner and repository into the track box and the
// notifier's state, and tests check these places separately, since an operation has to change them
// together.
class LibraryActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        // The Trash is found through XDG_DATA_HOME, so pointing it into the temporary folder keeps
        // deleted test files out of the user's own Trash and lets trashed() look at them.
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        ASSERT_TRUE(QDir().mkpath(path("storage")));
        ASSERT_TRUE(QDir().mkpath(path("Music/Kino")));
        ASSERT_TRUE(QDir().mkpath(path("Music/Other")));
        // The two Kino files share artist and album, so an album can be hidden as a pair while
        // Song stays in the library.
        ASSERT_TRUE(testing::makeAudioFile(path("Music/Kino/Blood.mp3"),
                                           {.title = "Blood Type", .artist = "kino", .album = "Blood"}));
        ASSERT_TRUE(testing::makeAudioFile(path("Music/Kino/Star.mp3"),
                                           {.title = "Star", .artist = "kino", .album = "Blood"}));
        ASSERT_TRUE(testing::makeAudioFile(path("Music/Other/Song.mp3"),
                                           {.title = "Song", .artist = "Other", .album = "Else"}));
        preferences_ = PreferencesStore::load(path("prefs.json"), [] { return std::int64_t(0); });
        preferences_->setStringList(prefs::desktopMusicFoldersV1.key(), {path("Music")});
        preferences_->setBool(prefs::desktopMusicSourcesConfiguredV1.key(), true);
        store_ = std::make_unique<store::RecordStore>(path("storage"));
        testing::registerApplicationAdapters(*store_);
        trackBox_ = std::make_shared<store::Box<TrackModel>>(store_->openBox("tracks").value());
        playlistBox_ = std::make_shared<store::Box<PlaylistModel>>(store_->openBox("playlists").value());
    }
    // The variable belongs to the whole process, so leaving it changed would send later tests to a
    // folder that is gone.
    void TearDown() override { qputenv("XDG_DATA_HOME", previousDataHome_); }

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString blood() const { return path("Music/Kino/Blood.mp3"); }
    QString star() const { return path("Music/Kino/Star.mp3"); }
    QString song() const { return path("Music/Other/Song.mp3"); }

    // A notifier over the real folder, scanned once.
    std::shared_ptr<LibraryNotifier> scanned() {
        ScannerEnvironment env = testing::scannerEnvironmentIn(QDir(dir_.path()));
        // Read once per batch of a pass, after the walk: the moment a user acts during a pass.
        env.preferFolderArt = [this] {
            if (duringBatch_) duringBatch_();
            return false;
        };
        // Folders and hidden paths are read here, as the scanner is made, so a test that edits
        // them straight in the preferences does so before calling scanned().
        scanner_ = std::make_shared<LocalMusicScanner>(savedDesktopMusicFiles(*preferences_),
                                                       savedDesktopMusicFolders(*preferences_),
                                                       savedHiddenTracks(*preferences_).keys(), true, env);
        repository_ = std::make_shared<LibraryRepositoryImpl>(scanner_, trackBox_);
        LibraryNotifierDependencies deps;
        deps.scanMusic = std::make_shared<const ScanMusic>(repository_);
        deps.getAllTracks = std::make_shared<const GetAllTracks>(repository_);
        deps.searchTracks = std::make_shared<const SearchTracks>(repository_);
        deps.deleteTrack = std::make_shared<const DeleteTrack>(repository_);
        deps.mediaFiles = std::make_shared<const MediaFileService>();
        deps.permissions = std::make_shared<const PermissionService>();
        deps.preferences = preferences_;
        deps.scanner = scanner_;
        deps.playlists = std::make_shared<PlaylistRepositoryImpl>(playlistBox_);
        deps.publishHiddenTracks = [this](const QMap<QString, QString>& h) { publishedHidden_ = h; };
        deps.reloadPlaylists = [this] { ++playlistReloads_; };
        auto notifier = std::make_shared<LibraryNotifier>(std::move(deps));
        runTask(notifier->scanMusic());
        // Listening starts after the first scan, so the steps of that scan are not recorded and
        // history_ covers what the test does next.
        subscription_ = notifier->listen([this](const LibraryState& s) { history_.push_back(s); });
        return notifier;
    }

    // The key is fixed, so a second call replaces the playlist. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void storePlaylist(const QStringList& trackIds) {
        const QDateTime created = QDateTime::fromMSecsSinceEpoch(1000);
        playback::Playlist list{"1", "Mix", std::nullopt, trackIds, created, created, std::nullopt};
        ASSERT_TRUE(
            playlistBox_
                ->put(store::BoxKey("1"), std::make_shared<PlaylistModel>(PlaylistModel::fromEntity(list)))
                .ok());
    }
    // Reads from the box, so it needs an earlier storePlaylist call: the result is dereferenced as
    // it comes.
    QStringList playlistTracks() const {
        return (*playlistBox_->get(store::BoxKey("1")))->toEntity().value().trackIds;
    }
    QStringList boxIds() const { return idsOf(repository_->getAllTracks()); }
    // ASSERT cannot be used in a function that returns a value, so a missing track is recorded as
    // a failure and an empty one returned; the test then runs on with it.
    Track listed(const LibraryNotifier& notifier, const QString& id) const {
        for (const Track& t : notifier.state().tracks()) {
            if (t.id == id) return t;
        }
        ADD_FAILURE() << "not listed: " << id.toStdString();
        return {};
    }
    // A folder that does not exist lists as empty, so an empty answer means either that nothing
    // was trashed or that no Trash was made.
    QStringList trashed(const QString& folder) const {
        return QDir(path("data/Trash/") + folder).entryList(QDir::Files);
    }

    std::function<void()> duringBatch_;
    // Members are destroyed in reverse order, so the folder outlives the store, boxes and
    // repository declared after it.
    QTemporaryDir dir_;
    QByteArray previousDataHome_;
    std::shared_ptr<PreferencesStore> preferences_;
    std::unique_ptr<store::RecordStore> store_;
    std::shared_ptr<store::Box<TrackModel>> trackBox_;
    std::shared_ptr<store::Box<PlaylistModel>> playlistBox_;
    std::shared_ptr<LocalMusicScanner> scanner_;
    std::shared_ptr<LibraryRepositoryImpl> repository_;
    QMap<QString, QString> publishedHidden_;
    std::vector<LibraryState> history_;
    Subscription subscription_;
    int playlistReloads_ = 0;
};

TEST_F(LibraryActionsTest, AFileWhoseNameIsNotUtf8IsLeftOutAndTheLibrarySaysSo) {
    // The byte E9 on its own before a dot is not valid UTF-8, so this name cannot pass through a
    // QString unharmed. The path is kept as raw bytes to create the file and again to remove it.
    const QByteArray latin1 = QFile::encodeName(path("Music/Other")) + "/caf\xE9.mp3";
    ASSERT_TRUE(testing::writeBytesAtRawPath(latin1, testing::readFileBytes(song())));
    auto notifier = scanned();
    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), star(), song()}))
        << "no track under a name that opens nothing";
    // The notice counts one file and spells the unreadable byte as the four characters \xE9, so
    // the user can tell which file it means.
    EXPECT_EQ(notifier->state().scanNotice(),
              L10n::current().libraryNamesLeftOut(1, path("Music/Other") + QStringLiteral("/caf\\xE9.mp3")));

    ASSERT_EQ(::unlink(latin1.constData()), 0);
    runTask(notifier->scanMusic());
    EXPECT_EQ(notifier->state().scanNotice(), std::nullopt) << "nothing left out, nothing to say";
}

TEST_F(LibraryActionsTest, AFavouriteTogglesOnAndOffAndIsStored) {
    auto notifier = scanned();
    EXPECT_TRUE(runTask(notifier->toggleFavorite(song())));
    EXPECT_TRUE(runTask(notifier->toggleFavorite("not-a-library-id"))) << "any id can be marked";
    EXPECT_EQ(notifier->state().favoriteTrackIds().ids(), (QStringList{song(), "not-a-library-id"}));
    EXPECT_FALSE(runTask(notifier->toggleFavorite(song())));
    EXPECT_EQ(preferences_->getString(prefs::libraryFavorites.key()), R"(["not-a-library-id"])");

    notifier->toggleFavoritesFilter();
    EXPECT_TRUE(notifier->state().showFavoritesOnly());
    notifier->toggleFavoritesFilter();
    EXPECT_FALSE(notifier->state().showFavoritesOnly());
}

TEST_F(LibraryActionsTest, SearchIgnoresLetterCaseAndClearsBothFields) {
    auto notifier = scanned();
    notifier->search("KINO");
    EXPECT_EQ(notifier->state().searchQuery(), "KINO");
    EXPECT_EQ(idsOf(notifier->state().searchResults()), (QStringList{blood(), star()}));

    // The trailing space stays in the query and "Blood Type" is still found. Star is not, although
    // its album is called "Blood".
    notifier->search("blood ");
    EXPECT_EQ(notifier->state().searchQuery(), "blood ") << "the query is kept as typed";
    EXPECT_EQ(idsOf(notifier->state().searchResults()), QStringList{blood()});

    notifier->search("");
    EXPECT_TRUE(notifier->state().searchResults().isEmpty());
    notifier->search("song");
    notifier->clearSearch();
    EXPECT_EQ(notifier->state().searchQuery(), "");
    EXPECT_TRUE(notifier->state().searchResults().isEmpty());
}

TEST_F(LibraryActionsTest, HiddenTracksLeaveEverythingAndStayOutOfLaterScans) {
    // The song that stays sits between the two that will be hidden, so the playlist check covers
    // removal on both sides of it.
    storePlaylist({blood(), song(), star()});
    auto notifier = scanned();
    runTask(notifier->toggleFavorite(blood()));
    ASSERT_TRUE(notifier->state().favoriteTrackIds().contains(blood()));

    const Result<void> hidden =
        runTask(notifier->hideTracksFromLibrary({listed(*notifier, blood()), listed(*notifier, star())}));

    ASSERT_TRUE(hidden.ok()) << hidden.errorMessage();
    // Each hidden path is saved with its album name. Unhiding a whole album goes by that name, as
    // the hidden tracks themselves have left the library.
    const QMap<QString, QString> expected{{blood(), "Blood"}, {star(), "Blood"}};
    EXPECT_EQ(savedHiddenTracks(*preferences_), expected);
    EXPECT_EQ(publishedHidden_, expected);
    EXPECT_EQ(idsOf(notifier->state().tracks()), QStringList{song()});
    EXPECT_EQ(boxIds(), QStringList{song()});
    EXPECT_FALSE(notifier->state().favoriteTrackIds().contains(blood()));
    EXPECT_EQ(playlistTracks(), QStringList{song()});

    // Hiding leaves the files on disk, so only the hidden list keeps this scan from bringing them
    // back.
    runTask(notifier->scanMusic());
    EXPECT_EQ(idsOf(notifier->state().tracks()), QStringList{song()}) << "a rescan leaves them out";
}

// What the user does while a full pass runs wins over what that pass found.
TEST_F(LibraryActionsTest, AHideOrADeletionDuringAFullPassIsNotUndoneByIt) {
    struct Case {
        const char* what;
        std::function<void(LibraryNotifier&)> act;
    };
    // The actions run inside the scan's own callback, so they are started without waiting and the
    // scan can go on while they finish.
    const QList<Case> cases{
        {"hidden", [&](LibraryNotifier& n) { startDetached(n.hideTracksFromLibrary({listed(n, song())}), "hiding"); }},
        {"deleted to the Trash", [&](LibraryNotifier& n) { startDetached(n.deleteTrack(song()), "deleting"); }},
    };
    for (const Case& c : cases) {
        if (!QFile::exists(song())) {
            ASSERT_TRUE(testing::makeAudioFile(song(), {.title = "Song", .artist = "Other", .album = "Else"}));
        }
        // The hidden case leaves the song in the saved list. scanned() would read that list, and
        // the next case would start without the song.
        preferences_->remove(prefs::desktopHiddenTrackPathsV1.key());
        auto notifier = scanned();
        ASSERT_TRUE(idsOf(notifier->state().tracks()).contains(song())) << c.what;
        int batches = 0;
        // Set after scanned(), so only the batches of the scan below are counted. The first batch
        // comes before the full pass and goes by untouched; the action starts in the second, when
        // the pass has already walked the folder.
        duringBatch_ = [&] {
            if (++batches == 2) c.act(*notifier);  // the full pass's only batch
        };
        runTask(notifier->scanMusic());
        // The hook refers to this turn's batches and c, so it is dropped before they go out of
        // scope.
        duringBatch_ = {};
        // With another count the action may have missed the full pass, and the checks below would
        // prove nothing about it.
        EXPECT_EQ(batches, 2) << c.what;
        EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), star()})) << c.what;
        EXPECT_EQ(boxIds(), (QStringList{blood(), star()})) << c.what;
    }
}

TEST_F(LibraryActionsTest, UnhidingAnAlbumMatchesItsNameExactlyAndRescansEitherWay) {
    auto notifier = scanned();
    ASSERT_TRUE(
        runTask(notifier->hideTracksFromLibrary({listed(*notifier, blood()), listed(*notifier, star())}))
            .ok());

    // Drops the states from hiding, so a scanning state found below can come only from the unhide
    // call.
    history_.clear();
    // The saved album is "Blood", so "blood" matches nothing. The call still succeeds, and both
    // entries stay hidden.
    ASSERT_TRUE(runTask(notifier->unhideAlbumFromLibrary("blood")).ok());
    EXPECT_TRUE(std::any_of(history_.cbegin(), history_.cend(), [](const LibraryState& s) {
        return s.isScanning();
    })) << "it rescans even when nothing was unhidden";
    EXPECT_EQ(idsOf(notifier->state().tracks()), QStringList{song()});
    EXPECT_EQ(savedHiddenTracks(*preferences_).size(), 2);

    ASSERT_TRUE(runTask(notifier->unhideAlbumFromLibrary("Blood")).ok());
    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), star(), song()}));
    EXPECT_TRUE(savedHiddenTracks(*preferences_).isEmpty());
}

TEST_F(LibraryActionsTest, UnhidingATrackGoesByItsExactPath) {
    auto notifier = scanned();
    ASSERT_TRUE(runTask(notifier->hideTracksFromLibrary({listed(*notifier, song())})).ok());
    ASSERT_TRUE(runTask(notifier->unhideTrackFromLibrary(song().toUpper())).ok());
    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), star()}))
        << "another spelling is another file";
    ASSERT_TRUE(runTask(notifier->unhideTrackFromLibrary(song())).ok());
    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), star(), song()}));
}

TEST_F(LibraryActionsTest, DeletingMovesTheFileToTheTrashAndTheTrackOutOfEverything) {
    // The track is in the playlist twice, and both entries must go.
    storePlaylist({blood(), song(), blood()});
    auto notifier = scanned();
    runTask(notifier->toggleFavorite(blood()));

    const MediaFileDeleteResult result = runTask(notifier->deleteTrack(blood()));

    EXPECT_EQ(result.status, MediaFileDeleteStatus::deleted);
    EXPECT_FALSE(QFile::exists(blood()));
    EXPECT_EQ(trashed("files"), QStringList{"Blood.mp3"});
    EXPECT_EQ(trashed("info"), QStringList{"Blood.mp3.trashinfo"});
    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{star(), song()}));
    EXPECT_EQ(boxIds(), (QStringList{star(), song()}));
    EXPECT_TRUE(notifier->state().favoriteTrackIds().isEmpty());
    // An empty list is saved over the old one, so the deleted track does not come back as a
    // favourite when preferences are next read.
    EXPECT_EQ(preferences_->getString(prefs::libraryFavorites.key()), "[]");
    EXPECT_EQ(playlistTracks(), QStringList{song()});
    // One reload covers the whole deletion, even though two playlist entries were removed.
    EXPECT_EQ(playlistReloads_, 1);
    EXPECT_FALSE(notifier->state().errorMessage().has_value());
}

TEST_F(LibraryActionsTest, AFileAlreadyGoneCountsAsDeleted) {
    auto notifier = scanned();
    // The file vanishes after the scan, so the library still lists it. Deletion then has nothing
    // to move, but the track must leave the list and the box all the same.
    ASSERT_TRUE(QFile::remove(star()));
    EXPECT_EQ(runTask(notifier->deleteTrack(star())).status, MediaFileDeleteStatus::notFound);
    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), song()}));
    EXPECT_EQ(boxIds(), (QStringList{blood(), song()}));
    EXPECT_TRUE(trashed("files").isEmpty());
}

TEST_F(LibraryActionsTest, AnUnknownIdFailsWithTheDeleteErrorAndTouchesNothing) {
    auto notifier = scanned();
    const MediaFileDeleteResult result = runTask(notifier->deleteTrack("/nowhere.mp3"));
    // The result carries the bare reason, while the state shows the same reason inside the
    // localized delete error.
    EXPECT_EQ(result,
              (MediaFileDeleteResult{MediaFileDeleteStatus::failed, QStringLiteral("Трек не найден")}));
    const AppLocalizations& l10n = L10n::current();
    EXPECT_EQ(notifier->state().errorMessage(), l10n.errWithDetails(l10n.errDelete(), "Трек не найден"));
    EXPECT_EQ(boxIds().size(), 3);
    EXPECT_FALSE(QDir(path("data/Trash")).exists()) << "no trash is even made";
}

TEST_F(LibraryActionsTest, ARefusedMoveKeepsTheTrackAndSaysPermissionWasDenied) {
    storePlaylist({song()});
    auto notifier = scanned();
    runTask(notifier->toggleFavorite(song()));
    // Moving a file out changes its folder, not the file, so locking the folder is what makes the
    // move fail.
    const testing_support::UnchangeableFolder locked(path("Music/Other"));
    if (!locked.made()) GTEST_SKIP() << "this file system cannot lock a folder";

    const MediaFileDeleteResult result = runTask(notifier->deleteTrack(song()));

    EXPECT_EQ(result.status, MediaFileDeleteStatus::permissionDenied);
    EXPECT_EQ(notifier->state().errorMessage(), L10n::current().deletePermissionDenied());
    EXPECT_TRUE(QFile::exists(song()));
    // A refused move leaves neither half of a Trash entry: an info record alone would describe a
    // file that is not there.
    EXPECT_TRUE(trashed("files").isEmpty());
    EXPECT_TRUE(trashed("info").isEmpty());
    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), star(), song()}));
    EXPECT_EQ(boxIds().size(), 3);
    EXPECT_TRUE(notifier->state().favoriteTrackIds().contains(song()));
    EXPECT_EQ(playlistTracks(), QStringList{song()});
}

TEST_F(LibraryActionsTest, EachFailureSaysWhatHappened) {
    const AppLocalizations& l10n = L10n::current();
    EXPECT_EQ(deleteErrorMessage(MediaFileDeleteStatus::permissionDenied), l10n.deletePermissionDenied());
    EXPECT_EQ(deleteErrorMessage(MediaFileDeleteStatus::trashUnavailable), l10n.trashUnavailable());
    EXPECT_EQ(deleteErrorMessage(MediaFileDeleteStatus::failed), l10n.deleteFailed());
    EXPECT_EQ(deleteErrorMessage(MediaFileDeleteStatus::deleted), "");
    EXPECT_EQ(deleteFailureMessage(MediaFileDeleteStatus::notFound), l10n.fileDeleted());
    EXPECT_EQ(deleteFailureMessage(MediaFileDeleteStatus::cancelled), l10n.deleteCancelled());
    EXPECT_EQ(deleteFailureMessage(MediaFileDeleteStatus::unavailable), l10n.deleteUnavailable());
    EXPECT_EQ(deleteFailureMessage(MediaFileDeleteStatus::permissionDenied), l10n.deletePermissionDenied());
    EXPECT_EQ(deleteFailureMessage(MediaFileDeleteStatus::trashUnavailable), l10n.trashUnavailable());
}

TEST_F(LibraryActionsTest, DeletingOneSongOfADiscImageTakesEverySongOfThatFile) {
    auto notifier = scanned();
    // Two songs cut from one file by a CUE sheet, stored as the scanner stores them.
    Track first = listed(*notifier, song());
    // Copied before the ids change, so both songs keep the same filePath and differ in id and
    // start time.
    Track second = first;
    first.id = song() + "#0";
    first.cueStartMs = 0;
    second.id = song() + "#1";
    second.cueStartMs = 60000;
    QList<Track> all = repository_->getAllTracks().valueOr({});
    all.removeIf([&](const Track& t) { return t.id == song(); });
    all << first << second;
    ASSERT_TRUE(repository_->saveTracks(all).ok());
    // The songs are loaded from the box, not scanned: the test writes no CUE sheet to disk, so a
    // scan could not produce them.
    runTask(notifier->loadTracks());
    // The playlist holds the song that the deletion does not name, which shows that it is removed
    // along with the other.
    storePlaylist({second.id, blood()});

    EXPECT_EQ(runTask(notifier->deleteTrack(first.id)).status, MediaFileDeleteStatus::deleted);

    EXPECT_EQ(idsOf(notifier->state().tracks()), (QStringList{blood(), star()}));
    EXPECT_EQ(boxIds(), (QStringList{blood(), star()}));
    EXPECT_EQ(playlistTracks(), QStringList{blood()});
}

}  // namespace
}  // namespace torvelina::library
