/*
 * Drives LibraryNotifier through scans, start-up and changes of the music sources, with real
 * preferences, a real playlist box and a temporary folder, but with a scripted repository in place
 * of the disk scan. A test prepares preferences and overrides, calls make(), starts an operation
 * and then answers the recorded repository calls by hand, or sets autoAnswer beforehand. A
 * successful scan takes two calls, a light pass and then a full one, which is why many call counts
 * are even. The fixture gathers published states, console lines and callback counts for the
 * checks.
 */
#include "app/features/library/presentation/providers/library_notifier.h"
#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/library/data/library_console.h"
#include "app/features/library/data/playlist_repository_impl.h"
#include "app/features/library/presentation/providers/library_preferences.h"
#include "tests/app/support/box_test_support.h"
#include "tests/library/support/pending_answer.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_writer.h"
#include "tests/library/support/test_scanner_environment.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <vector>

namespace torvelina::library {
namespace {

using playback::Track;
using testing::PendingAnswer;
using testing_support::runTask;

// Id, path and title are the same text, so a test can name a track by its path in favourites,
// playlists and expected lists.
Track notifiedTrack(const QString& id) {
    Track t;
    t.id = id;
    t.filePath = id;
    t.title = id;
    return t;
}

// Numbering starts at 0, so a shorter list is the beginning of a longer one with the same prefix:
// going from tracks(10) to tracks(5) means that "/m/5" to "/m/9" vanished.
QList<Track> tracks(int count, const QString& prefix = "/m/") {
    QList<Track> out;
    for (int i = 0; i < count; ++i) out.append(notifiedTrack(prefix + QString::number(i)));
    return out;
}

// A repository whose scans the test answers, one call after another.
class ScriptedRepository final : public LibraryRepository {
public:
    // The answer is shared between this record and the waiting coroutine, so the test can resolve
    // it through the record, and it outlives a clearing of the list of calls.
    struct Call {
        ScanPass pass;
        PartialTracks onPartial;
        AbandonCheck abandoned;
        std::shared_ptr<PendingAnswer<Result<QList<Track>>>> answer =
            std::make_shared<PendingAnswer<Result<QList<Track>>>>();
    };

    Result<QList<Track>> getAllTracks() const override { return stored; }
    QCoro::Task<Result<QList<Track>>> scanMusic(ScanPass pass, PartialTracks onPartial,
                                                AbandonCheck abandoned) override {
        // The call is recorded before the first wait, so a test finds it in the list as soon as
        // the scan has been started.
        calls.push_back(Call{pass, std::move(onPartial), std::move(abandoned)});
        // The pointer is copied out because an overlapping call can grow the vector and move its
        // elements while this coroutine waits; a reference into it would dangle.
        auto answer = calls.back().answer;
        if (autoAnswer) answer->resolve(*autoAnswer);
        Result<QList<Track>> found = co_await *answer;
        // Whether the scan was abandoned is asked after the wait, since a newer scan may have
        // begun meanwhile. A failed or abandoned scan leaves the stored list alone. The check
        // itself may be empty when the test has cleared the calls, so it is tested before it is
        // called.
        if (!found || (abandonedOf(answer) && abandonedOf(answer)())) co_return found;
        stored = found.value();
        co_return found;
    }
    Result<void> saveTracks(const QList<Track>& t) override {
        stored = t;
        return Result<void>::success();
    }
    Result<QList<Track>> searchTracks(const QString&) const override { return QList<Track>(); }
    Result<void> deleteTrack(const QString&) override { return Result<void>::success(); }

    // Finds the call by the identity of its answer rather than by an index, which clearing the
    // list would make wrong. Gives an empty function when the record is gone.
    AbandonCheck abandonedOf(const std::shared_ptr<PendingAnswer<Result<QList<Track>>>>& answer) const {
        for (const Call& c : calls) {
            if (c.answer == answer) return c.abandoned;
        }
        return {};
    }

    QList<Track> stored;
    std::vector<Call> calls;
    // When set, each new call is answered at once with this list. It is read at the moment of the
    // call, so a change takes effect from the next pass on. Failures cannot be given this way;
    // they need a call answered by hand.
    std::optional<QList<Track>> autoAnswer;
};

class LibraryNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters here: the folder is made before the store that works in it, and the
        // adapters are registered before the box of playlist models is opened.
        QDir().mkpath(dir_.filePath("storage"));
        preferences_ = PreferencesStore::load(dir_.filePath("prefs.json"), [] { return std::int64_t(0); });
        store_ = std::make_unique<store::RecordStore>(dir_.filePath("storage"));
        testing::registerApplicationAdapters(*store_);
        playlistBox_ = std::make_shared<store::Box<PlaylistModel>>(store_->openBox("playlists").value());
        LibraryConsole::setSink([this](const QString& line) { console_.append(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does; a
        // later console line would otherwise write to a destroyed list.
        LibraryConsole::setSink({});
        if (const auto ids = preferences_->getString(prefs::libraryFavorites.key()))
            testing_support::keepFuzzSeed("favorites", ids->toUtf8());
    }

    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Stands for one start of the program: the scanner is built anew from the preferences as they
    // are now, so sources must be written before this call. The repository's stored list is
    // replaced too. What the earlier notifier published stays in history_, and the preferences and
    // the playlist box carry over.
    std::shared_ptr<LibraryNotifier> make(QList<Track> stored = {}) {
        repository_->stored = stored;
        const ScannerEnvironment env = testing::scannerEnvironmentIn(QDir(dir_.path()));
        scanner_ = std::make_shared<LocalMusicScanner>(savedDesktopMusicFiles(*preferences_),
                                                       savedDesktopMusicFolders(*preferences_), QStringList{},
                                                       savedSourcesConfigured(*preferences_), env);
        LibraryNotifierDependencies deps;
        // The notifier and the repository begin with the same list; a test that changes the
        // repository's copy afterwards can tell which of the two was used.
        deps.storedTracks = stored;
        // The function is copied here, so a test has to set it before calling make().
        deps.storedTracksOutdated = storedTracksOutdated_;
        deps.scanMusic = std::make_shared<const ScanMusic>(repository_);
        deps.getAllTracks = std::make_shared<const GetAllTracks>(repository_);
        deps.searchTracks = std::make_shared<const SearchTracks>(repository_);
        deps.permissions = std::make_shared<const PermissionService>();
        deps.preferences = preferences_;
        deps.scanner = scanner_;
        deps.playlists = std::make_shared<PlaylistRepositoryImpl>(playlistBox_);
        // These functions capture the fixture and read its members when called, so they see later
        // changes, but the notifier must not outlive the test.
        deps.coverOverrides = [this] { return overrides_; };
        deps.trackBoxIsEmpty = [this] { return repository_->stored.isEmpty(); };
        deps.publishFolders = [this](const QStringList& f) { publishedFolders_ = f; };
        deps.reloadPlaylists = [this] { ++playlistReloads_; };
        deps.refreshLoudness = [this] { ++loudnessRefreshes_; };
        auto notifier = std::make_shared<LibraryNotifier>(std::move(deps));
        subscription_ = notifier->listen([this](const LibraryState& s) { history_.push_back(s); });
        return notifier;
    }
    // Built from the language table in force, so the expected text follows the language the
    // notifier uses.
    QString scanError(const QString& details) const {
        const AppLocalizations& l10n = L10n::current();
        return l10n.errWithDetails(l10n.errScan(), details);
    }

    // Declared first and therefore destroyed last: the store and the box are gone before their
    // folder is removed.
    QTemporaryDir dir_;
    std::shared_ptr<PreferencesStore> preferences_;
    std::unique_ptr<store::RecordStore> store_;
    std::shared_ptr<store::Box<PlaylistModel>> playlistBox_;
    std::shared_ptr<ScriptedRepository> repository_ = std::make_shared<ScriptedRepository>();
    std::shared_ptr<LocalMusicScanner> scanner_;
    std::shared_ptr<CoverOverrides> overrides_ =
        CoverOverrides::load(QDir::tempPath() + "/no-overrides-here");
    std::function<bool()> storedTracksOutdated_;
    std::vector<LibraryState> history_;
    Subscription subscription_;
    QStringList console_;
    QStringList publishedFolders_;
    int playlistReloads_ = 0;
    int loudnessRefreshes_ = 0;
};

TEST(LibraryPreferences, TheLegacyFolderKeyServesWhileTheListIsEmpty) {
    QTemporaryDir dir;
    auto p = PreferencesStore::load(dir.filePath("p.json"), [] { return std::int64_t(0); });
    p->setString(prefs::desktopMusicFolder.key(), "  /music/old  ");
    EXPECT_EQ(savedDesktopMusicFolders(*p), QStringList{"/music/old"});
    // A list that is present but empty counts like an absent one, so the legacy folder still
    // serves. Once the list has an entry, it is used alone and the legacy folder is not added to
    // it.
    p->setStringList(prefs::desktopMusicFoldersV1.key(), {});
    EXPECT_EQ(savedDesktopMusicFolders(*p), QStringList{"/music/old"});
    p->setStringList(prefs::desktopMusicFoldersV1.key(), {"/music/new"});
    EXPECT_EQ(savedDesktopMusicFolders(*p), QStringList{"/music/new"});
    p->remove(prefs::desktopMusicFoldersV1.key());
    // With the list gone, a legacy value of nothing but spaces is trimmed away and means no
    // folder, not a folder with an empty name.
    p->setString(prefs::desktopMusicFolder.key(), "   ");
    EXPECT_TRUE(savedDesktopMusicFolders(*p).isEmpty());

    for (const char* stored : {R"({"/m/a.mp3": "Album"})", R"({"/m/a.mp3": 5})"})
        testing_support::keepFuzzSeed("hidden_tracks", std::string(stored));
    p->setString(prefs::desktopHiddenTrackPathsV1.key(), R"({"/m/a.mp3": "Album"})");
    EXPECT_EQ(savedHiddenTracks(*p).value("/m/a.mp3"), "Album");
    // The album has to be text; the number 5 in its place leaves no hidden track.
    p->setString(prefs::desktopHiddenTrackPathsV1.key(), R"({"/m/a.mp3": 5})");
    EXPECT_TRUE(savedHiddenTracks(*p).isEmpty());
}

TEST_F(LibraryNotifierTest, AFirstScanShowsItsPartialListsThenBothPasses) {
    auto notifier = make();
    auto scanning = notifier->scanMusic();
    // The scan runs up to the repository without the event loop, so the call is there at once. The
    // size is asserted because calls[0] is used next.
    ASSERT_EQ(repository_->calls.size(), 1u);
    EXPECT_TRUE(notifier->state().isScanning());
    repository_->calls[0].onPartial(tracks(400));
    repository_->calls[0].onPartial(tracks(800));
    // Resolving the light pass resumes the notifier on the spot, which is why the full pass can be
    // expected on the next line.
    repository_->calls[0].answer->resolve(tracks(1000));
    ASSERT_EQ(repository_->calls.size(), 2u);
    EXPECT_EQ(repository_->calls[1].pass, ScanPass::full);
    repository_->calls[1].answer->resolve(tracks(1000));
    runTask(std::move(scanning));

    // Neighbouring states with the same size and scanning flag are merged, so a change in some
    // other field adds no entry. The expected list never has 1000 together with true: the light
    // pass already ends the visible scanning, and the full pass runs quietly after it.
    std::vector<std::pair<qsizetype, bool>> shown;
    for (const LibraryState& s : history_) {
        if (shown.empty() || shown.back() != std::pair(s.tracks().size(), s.isScanning())) {
            shown.emplace_back(s.tracks().size(), s.isScanning());
        }
    }
    EXPECT_EQ(shown,
              (std::vector<std::pair<qsizetype, bool>>{{0, true}, {400, true}, {800, true}, {1000, false}}));
    // The loudness is refreshed once for the whole scan, not once for each pass.
    EXPECT_EQ(loudnessRefreshes_, 1);
}

TEST_F(LibraryNotifierTest, ARescanNeverShowsFewerTracksMidWay) {
    auto notifier = make(tracks(1000));
    repository_->autoAnswer.reset();
    auto scanning = notifier->scanMusic();
    repository_->calls[0].onPartial(tracks(400));
    repository_->calls[0].onPartial(tracks(800));
    // Partial lists of 400 and 800 are both shorter than the 1000 on show, so neither replaces it.
    // Only a finished pass may shrink the list, as the 600 below does.
    EXPECT_EQ(notifier->state().tracks().size(), 1000);
    repository_->calls[0].answer->resolve(tracks(600));
    EXPECT_EQ(notifier->state().tracks().size(), 600) << "the finished pass shows what it found";
    repository_->calls[1].answer->resolve(tracks(600));
    runTask(std::move(scanning));
}

TEST_F(LibraryNotifierTest, AFailedFullPassKeepsTheLightList) {
    auto notifier = make();
    auto scanning = notifier->scanMusic();
    repository_->calls[0].answer->resolve(tracks(3));
    // The light pass has already put its three tracks on show. The failure adds a message but
    // takes nothing away, and without a finished full pass the loudness is not refreshed.
    repository_->calls[1].answer->resolve(Result<QList<Track>>::failure("disk gone"));
    runTask(std::move(scanning));
    EXPECT_EQ(notifier->state().tracks().size(), 3);
    EXPECT_FALSE(notifier->state().isScanning());
    EXPECT_EQ(notifier->state().errorMessage(), scanError("disk gone"));
    EXPECT_EQ(loudnessRefreshes_, 0);
}

// A scan's result the disk does not take is said in the user's language with why in words, as a
// notice the window shows on any page; an unknown cause keeps the system's own words.
TEST_F(LibraryNotifierTest, AResultTheDiskDoesNotTakeIsSaidWithWhyInTheUsersLanguage) {
    auto german = lookupAppLocalizations(u"de");
    ASSERT_TRUE(german.ok());
    L10n::sync(german.value());
    const AppLocalizations& de = L10n::current();
    const QString file = QStringLiteral("/data/storage/tracks.tvbox");
    // The cause is chosen by the code alone. Each error below carries the same system text, so
    // those words may appear only in the ENOMEM row, which has no wording of its own.
    const struct {
        int code;
        QString reason;
    } cases[] = {{ENOSPC, de.storageReasonDiskFull()},
                 {EIO, de.storageReasonIoError()},
                 {EROFS, de.storageReasonReadOnly()},
                 {EACCES, de.storageReasonNoPermission()},
                 {ENOMEM, de.storageReasonOther(QStringLiteral("Cannot allocate memory"))}};
    for (const auto& c : cases) {
        auto notifier = make();
        auto scanning = notifier->scanMusic();
        // The list of calls grows over the loop, so the newest one is this round's. A failed light
        // pass starts no full pass, and this one answer lets the scan end.
        repository_->calls.back().answer->resolve(
            tracksNotStored(file, Error{"Could not write", c.code, "Cannot allocate memory"}));
        runTask(std::move(scanning));
        const QString expected = de.storageTracksNotStored(file, c.reason);
        EXPECT_EQ(notifier->state().errorMessage(), expected) << c.code;
        EXPECT_EQ(notifier->state().scanNotice(), expected) << c.code;
        EXPECT_FALSE(notifier->state().isScanning());
    }
    // The language belongs to the whole process; without this reset the tests that run later would
    // meet German texts.
    L10n::resetToStartupStateForTests();
}

TEST_F(LibraryNotifierTest, TheNewerOfTwoOverlappingScansWins) {
    auto notifier = make();
    auto older = notifier->scanMusic();
    auto newer = notifier->scanMusic();
    // Both calls are light passes, index 0 of the older scan and index 1 of the newer. Index 2,
    // the newer scan's full pass, exists only once index 1 has been answered.
    ASSERT_EQ(repository_->calls.size(), 2u);
    EXPECT_TRUE(repository_->calls[0].abandoned()) << "the older scan is told to stop";
    repository_->calls[1].answer->resolve(tracks(2, "/new/"));
    repository_->calls[2].answer->resolve(tracks(2, "/new/"));
    runTask(std::move(newer));
    // The older scan answers last and with more tracks, the case in which a plain "last one wins"
    // would put the stale list on show.
    repository_->calls[0].answer->resolve(tracks(5, "/old/"));
    runTask(std::move(older));
    EXPECT_EQ(repository_->calls.size(), 3u) << "the older scan runs no full pass";
    EXPECT_EQ(notifier->state().tracks(), tracks(2, "/new/"));
    EXPECT_EQ(repository_->stored, tracks(2, "/new/")) << "and stores nothing";
    EXPECT_FALSE(notifier->state().isScanning());
}

TEST_F(LibraryNotifierTest, FavouritesOfVanishedTracksGoAfterTheFullPass) {
    preferences_->setString(prefs::libraryFavorites.key(), R"(["/m/1", "/m/9", "/m/0"])");
    auto notifier = make(tracks(10));
    repository_->autoAnswer = tracks(10);
    // The first start finds /m/0 to /m/9, so all three favourites survive it. The next scan finds
    // only /m/0 to /m/4, which drops /m/9 and keeps the order of the other two.
    runTask(notifier->start());
    repository_->calls.clear();
    repository_->autoAnswer = tracks(5);
    runTask(notifier->scanMusic());
    EXPECT_EQ(notifier->state().favoriteTrackIds().ids(), (QStringList{"/m/1", "/m/0"}));
    EXPECT_EQ(preferences_->getString(prefs::libraryFavorites.key()), R"(["/m/1","/m/0"])");
}

TEST_F(LibraryNotifierTest, UnreadableFavouritesAreRemovedAtStart) {
    // Valid JSON, but its entries are numbers and not track ids in text, which makes the whole
    // value unreadable.
    preferences_->setString(prefs::libraryFavorites.key(), "[1, 2]");
    testing_support::keepFuzzSeed("favorites", std::string("[1, 2]"));
    preferences_->setString(prefs::librarySortType.key(), "year");
    preferences_->setBool(prefs::libraryFolderSortDescending.key(), true);
    auto notifier = make();
    repository_->autoAnswer = QList<Track>{};
    runTask(notifier->start());
    EXPECT_TRUE(notifier->state().favoriteTrackIds().isEmpty());
    EXPECT_EQ(preferences_->getString(prefs::libraryFavorites.key()), "[]")
        << "removed, then the scan saved none";
    EXPECT_EQ(notifier->state().sortType(), SortType::year);
    // No folder sort type was stored, so the default is used, while the stored direction beside it
    // still counts.
    EXPECT_EQ(notifier->state().folderSortType(), SortType::fileName);
    EXPECT_TRUE(notifier->state().folderSortDescending());
}

TEST_F(LibraryNotifierTest, StartUpScansOnlyWhenTheFingerprintChanged) {
    // The fingerprint follows the real files in the folder, while the tracks come from the
    // scripted repository; the two need not match.
    ASSERT_TRUE(torvelina::testing::writeBytes(path("music/a.mp3"), "audio"));
    preferences_->setStringList(prefs::desktopMusicFoldersV1.key(), {path("music")});
    repository_->autoAnswer = tracks(1);

    // First start: nothing stored, so a scan, and the fingerprint stored after its first pass.
    runTask(make()->start());
    EXPECT_EQ(repository_->calls.size(), 2u);
    const auto fingerprint = preferences_->getString(prefs::libraryFingerprint.key());
    ASSERT_TRUE(fingerprint.has_value());
    EXPECT_TRUE(console_.last().contains(QString::fromUtf8("фонотека изменилась (было неизвестно")));

    // Unchanged sources and a stored library: no scan.
    repository_->calls.clear();
    // A new notifier over the same preferences plays the second start. The fingerprint must be
    // equal and the stored list not empty for the scan to be skipped.
    runTask(make(tracks(1))->start());
    EXPECT_TRUE(repository_->calls.empty());
    EXPECT_EQ(console_.last(), QString::fromUtf8("TorvelinaLibrary: фонотека не менялась (") + *fingerprint +
                                   QString::fromUtf8(") — обход при запуске пропущен"));

    // An empty box scans whatever the fingerprint says.
    runTask(make()->start());
    EXPECT_EQ(repository_->calls.size(), 2u);

    // A new file changes the fingerprint.
    repository_->calls.clear();
    ASSERT_TRUE(torvelina::testing::writeBytes(path("music/b.mp3"), "more audio"));
    runTask(make(tracks(1))->start());
    EXPECT_EQ(repository_->calls.size(), 2u);
    EXPECT_NE(preferences_->getString(prefs::libraryFingerprint.key()), fingerprint);
}

// The list handed in at construction is what the box held then: start-up reads the box again
// only when something was stored in between. Unchanged, the list still gets its cover overrides.
TEST_F(LibraryNotifierTest, AtStartTheBoxIsReadAgainOnlyWhenWrittenSinceTheListWasHandedIn) {
    ASSERT_TRUE(torvelina::testing::writeBytes(path("music/a.mp3"), "audio"));
    preferences_->setStringList(prefs::desktopMusicFoldersV1.key(), {path("music")});
    repository_->autoAnswer = tracks(1);
    runTask(make()->start());  // stores the fingerprint: the starts below do not scan
    overrides_ = CoverOverrides::load(path("support"));
    ASSERT_TRUE(overrides_->setFolder("/m", "/img/own.png").ok());

    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "written since" : "unchanged");
        storedTracksOutdated_ = [written] { return written; };
        auto notifier = make(tracks(1));
        // Changed only after make(), so the handed-in list has one track and the box has three,
        // and the size below tells which was used.
        repository_->stored = tracks(3);  // what a second read of the box would find
        repository_->calls.clear();
        runTask(notifier->start());
        EXPECT_TRUE(repository_->calls.empty()) << "no scan";
        ASSERT_EQ(notifier->state().tracks().size(), written ? 3 : 1);
        EXPECT_EQ(notifier->state().tracks()[0].albumArtPath, "/img/own.png");
    }
}

TEST_F(LibraryNotifierTest, AFailedFirstPassStoresNoFingerprint) {
    ASSERT_TRUE(torvelina::testing::writeBytes(path("music/a.mp3"), "audio"));
    preferences_->setStringList(prefs::desktopMusicFoldersV1.key(), {path("music")});
    auto notifier = make();
    auto starting = notifier->start();
    // start() may return before it has reached the repository, so the event loop runs until the
    // call is there, for 10 seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repository_->calls.empty(); }, 10000));
    repository_->calls[0].answer->resolve(Result<QList<Track>>::failure("no"));
    runTask(std::move(starting));
    // With no fingerprint stored, the next start takes the library as changed and scans again.
    EXPECT_FALSE(preferences_->containsKey(prefs::libraryFingerprint.key()));
    EXPECT_EQ(notifier->state().errorMessage(), scanError("no"));
}

TEST_F(LibraryNotifierTest, ReAddingAFolderWritesBothKeysAndRescans) {
    QDir().mkpath(path("Music"));
    auto notifier = make();
    repository_->autoAnswer = QList<Track>{};
    runTask(notifier->addDesktopMusicFolder(path("Music")));
    // Taking the legacy key away shows that adding a folder already listed writes it again. The
    // trailing slash below is dropped, so the list does not get a second entry for the same
    // folder.
    preferences_->remove(prefs::desktopMusicFolder.key());
    runTask(notifier->addDesktopMusicFolder(path("Music") + "/"));
    EXPECT_EQ(preferences_->getStringList(prefs::desktopMusicFoldersV1.key()), QStringList{path("Music")});
    EXPECT_EQ(preferences_->getString(prefs::desktopMusicFolder.key()), path("Music"));
    EXPECT_EQ(preferences_->getBool(prefs::desktopMusicSourcesConfiguredV1.key()), true);
    EXPECT_EQ(publishedFolders_, QStringList{path("Music")});
    // Two additions with two passes each. The missing folder below starts no scan, so the count
    // stays at 4.
    EXPECT_EQ(repository_->calls.size(), 4u);

    runTask(notifier->addDesktopMusicFolder(path("missing")));
    EXPECT_EQ(notifier->state().errorMessage(), L10n::current().selectedFolderNotFound());
    EXPECT_EQ(repository_->calls.size(), 4u);
}

TEST_F(LibraryNotifierTest, AddingOnlyMissingFilesWritesNothingAndClearsTheError) {
    auto notifier = make();
    // Leaves an error behind on purpose, so that the next step has something to clear.
    runTask(notifier->addDesktopMusicFolder(path("missing")));
    ASSERT_TRUE(notifier->state().errorMessage().has_value());
    runTask(notifier->addDesktopMusicFiles({path("a.mp3"), path("b.mp3"), path("c.mp3")}));
    EXPECT_FALSE(notifier->state().errorMessage().has_value());
    EXPECT_FALSE(preferences_->containsKey(prefs::desktopMusicFilesV1.key()));
    EXPECT_TRUE(repository_->calls.empty());
}

TEST_F(LibraryNotifierTest, RemovingTheLastFolderCleansFavouritesAndPlaylists) {
    QDir().mkpath(path("Music"));
    preferences_->setStringList(prefs::desktopMusicFoldersV1.key(), {path("Music")});
    preferences_->setString(prefs::desktopMusicFolder.key(), path("Music"));
    preferences_->setString(prefs::libraryFavorites.key(), R"(["/m/0", "/m/1"])");
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1000);
    // One library track stands in the list twice and "radio_1" is not a library track: both copies
    // of the first must go and the second must stay. The other playlist holds nothing to remove
    // and serves as the control.
    playback::Playlist list{"1",     "Mix",   std::nullopt, {"/m/0", "/m/1", "radio_1", "/m/0"},
                            created, created, std::nullopt};
    playback::Playlist untouched{"2", "Radio", std::nullopt, {"radio_1"}, created, created, std::nullopt};
    ASSERT_TRUE(
        playlistBox_
            ->put(store::BoxKey("1"), std::make_shared<PlaylistModel>(PlaylistModel::fromEntity(list)))
            .ok());
    ASSERT_TRUE(
        playlistBox_
            ->put(store::BoxKey("2"), std::make_shared<PlaylistModel>(PlaylistModel::fromEntity(untouched)))
            .ok());

    auto notifier = make(tracks(2));
    repository_->autoAnswer = tracks(2);
    runTask(notifier->start());
    // This is what the scan after the removal finds: nothing, so each library track counts as
    // vanished.
    repository_->autoAnswer = QList<Track>{};
    runTask(notifier->removeDesktopMusicFolder(path("Music")));

    EXPECT_FALSE(preferences_->containsKey(prefs::desktopMusicFolder.key()));
    EXPECT_TRUE(notifier->state().tracks().isEmpty());
    EXPECT_TRUE(notifier->state().favoriteTrackIds().isEmpty());
    EXPECT_EQ(preferences_->getString(prefs::libraryFavorites.key()), "[]");
    const auto stored = (*playlistBox_->get(store::BoxKey("1")))->toEntity();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().trackIds, QStringList{"radio_1"});
    // The creation time lies one second after the epoch, so a fresh time stamp is later however
    // fast the test runs.
    EXPECT_GT(stored.value().updatedAt, created);
    // A playlist that loses nothing keeps its time stamp.
    EXPECT_EQ((*playlistBox_->get(store::BoxKey("2")))->toEntity().value().updatedAt, created);
    EXPECT_EQ(playlistReloads_, 1);

    const auto before = repository_->calls.size();
    runTask(notifier->removeDesktopMusicFolder(path("not listed")));
    EXPECT_EQ(repository_->calls.size(), before) << "removing what is not there does nothing";
}

TEST_F(LibraryNotifierTest, CoverOverridesApplyOnLoadAndOnTheFullPassOnly) {
    overrides_ = CoverOverrides::load(path("support"));
    ASSERT_TRUE(overrides_->setFolder("/m", "/img/own.png").ok());
    auto notifier = make(tracks(2));
    runTask(notifier->loadTracks());
    EXPECT_EQ(notifier->state().tracks()[0].albumArtPath, "/img/own.png");

    auto scanning = notifier->scanMusic();
    repository_->calls[0].answer->resolve(tracks(2));
    // The light pass replaces the list as it was found, so the covers put on by loadTracks() are
    // gone until the full pass has ended.
    EXPECT_EQ(notifier->state().tracks()[0].albumArtPath, std::nullopt) << "not on the lightweight list";
    repository_->calls[1].answer->resolve(tracks(2));
    runTask(std::move(scanning));
    EXPECT_EQ(notifier->state().tracks()[0].albumArtPath, "/img/own.png");

    const std::size_t published = history_.size();
    // The full pass has already put the overrides on, so applying them again gives an equal list,
    // and listeners are not woken for it.
    notifier->applyCoverOverrides();
    EXPECT_EQ(history_.size(), published) << "nothing changed, nothing published";
}

}  // namespace
}  // namespace torvelina::library
