/*
 * Runs the library repository against a real record store in a temporary folder. saveTracks takes
 * the result of a whole scan: it drops duplicates, stores the rest and deletes what is no longer
 * listed, and the reading calls then answer from the box. The fixture opens that box and collects
 * the console lines. Most tests pass no scanner because they hand in ready tracks; the last one
 * joins scanner, repository and use case. Failures are expected as results that carry a text.
 */
#include "app/features/library/data/library_console.h"
#include "app/features/library/data/library_repository_impl.h"
#include "app/features/library/domain/usecases/library_use_cases.h"
#include "tests/app/support/box_test_support.h"
#include "tests/app/support/recording_log_output.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_writer.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

namespace torvelina::library {
namespace {

using playback::Track;

Track storedTrack(const QString& path, const QString& title = "Song",
                  std::optional<std::int64_t> cueStartMs = {}) {
    Track t;
    // The test is for the presence of a start, not its value, so a cue track starting at 0 still
    // gets "#cue0" and differs from the plain file.
    t.id = cueStartMs ? path + "#cue" + QString::number(*cueStartMs) : path;
    t.filePath = path;
    t.title = title;
    t.artist = "Artist";
    t.album = "Album";
    t.cueStartMs = cueStartMs;
    return t;
}

QStringList ids(const QList<Track>& tracks) {
    QStringList out;
    for (const Track& t : tracks) out.append(t.id);
    return out;
}

// The ids of what the store answered; its failure as the one entry "failed: <text>".
QStringList ids(const Result<QList<Track>>& tracks) {
    if (!tracks) return {QStringLiteral("failed: ") + QString::fromStdString(tracks.errorMessage())};
    return ids(tracks.value());
}

// The store is on disk, so the tests can check its file and write offset as well as the answers.
// Members are destroyed in reverse order: the box goes before the store, and the folder goes last.
class Repository : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = std::make_unique<store::RecordStore>(dir_.filePath("storage"));
        QDir().mkpath(dir_.filePath("storage"));
        // The store has to know how to read and write a TrackModel before a box of them is opened.
        testing::registerApplicationAdapters(*store_);
        box_ = std::make_shared<store::Box<TrackModel>>(store_->openBox("tracks").value());
        LibraryConsole::setSink([this](const QString& line) { lines_.append(line); });
    }
    // The sink is shared by the whole process and captures this fixture; left in place it would
    // append to lines_ after the fixture is gone.
    void TearDown() override { LibraryConsole::setSink({}); }

    QTemporaryDir dir_;
    std::unique_ptr<store::RecordStore> store_;
    std::shared_ptr<store::Box<TrackModel>> box_;
    QStringList lines_;
};

TEST_F(Repository, StoresOneTrackPerFileAndCueStart) {
    LibraryRepositoryImpl repository(nullptr, box_);
    ASSERT_TRUE(
        repository
            .saveTracks({storedTrack("/m/b.mp3"), storedTrack("/m/a.mp3"), storedTrack("/m/b.mp3", "again"),
                         storedTrack("/m/disc.flac", "one", 0), storedTrack("/m/disc.flac", "two", 5000)})
            .ok());
    // Five tracks went in and four come out, sorted by id. disc.flac counts twice because its cue
    // starts differ, while the second b.mp3 is a duplicate.
    EXPECT_EQ(ids(repository.getAllTracks()),
              (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/disc.flac#cue0", "/m/disc.flac#cue5000"}));
    // Index 1 is b.mp3 in that order. Should the read fail, value(1) on the empty list gives a
    // default track, and the check fails without a crash.
    EXPECT_EQ(repository.getAllTracks().valueOr({}).value(1).title, "Song") << "the first of a file is kept";
    // The line says that 4 of 5 are being saved and 1 is a duplicate.
    EXPECT_EQ(lines_, QStringList{QString::fromUtf8("TorvelinaLibrary: сохраняю 4 из 5, дубликатов 1")});
}

// A disk that takes no more bytes (here: a file-size limit the box is already at) fails the
// store of a scan's result; that failure is logged with the box's file, not only handed back.
TEST_F(Repository, AWriteThatFailsIsLoggedWithTheBoxFile) {
    LibraryRepositoryImpl repository(nullptr, box_);
    // This first save gives the data file a size, which then serves as the limit.
    ASSERT_TRUE(repository.saveTracks({storedTrack("/m/a.mp3")}).ok());
    auto log = std::make_shared<testing::RecordingLogOutput>();
    const auto previousLog = Log::output();
    Log::setOutput(log);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
    // repository can report.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    // The soft limit alone is lowered to the present file size, so one further byte is too many.
    // The hard limit stays, because a process without privileges could not raise it again.
    const rlimit full{rlim_t(QFileInfo(box_->raw().dataFilePath()).size()), saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const Result<void> stored = repository.saveTracks({storedTrack("/m/a.mp3"), storedTrack("/m/b.mp3")});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit, signal and log are put back before the assertions: a failing ASSERT returns at once
    // and would leave them changed for the tests that follow.
    std::signal(SIGXFSZ, previousSignal);
    Log::setOutput(previousLog);
    ASSERT_FALSE(stored.ok());
    EXPECT_TRUE(log->text().contains(box_->raw().dataFilePath())) << log->text().toStdString();
    EXPECT_TRUE(log->text().contains(QString::fromStdString(stored.errorMessage()))) << log->text().toStdString();
}

// A save replaces the whole library and is no addition to it; an empty list therefore empties the
// store.
TEST_F(Repository, AScanThatNoLongerFindsATrackDeletesIt) {
    LibraryRepositoryImpl repository(nullptr, box_);
    ASSERT_TRUE(repository.saveTracks({storedTrack("/m/a.mp3"), storedTrack("/m/b.mp3")}).ok());
    ASSERT_TRUE(repository.saveTracks({storedTrack("/m/b.mp3")}).ok());
    EXPECT_EQ(ids(repository.getAllTracks()), QStringList{"/m/b.mp3"});
    ASSERT_TRUE(repository.saveTracks({}).ok());
    EXPECT_EQ(ids(repository.getAllTracks()), QStringList{});
}

TEST_F(Repository, AVeryLongPathIsStoredAndFoundAgain) {
    LibraryRepositoryImpl repository(nullptr, box_);
    // 3 + 300 + 4 = 307 characters, but 607 bytes in UTF-8, as я takes two. Saving it twice must
    // still leave one entry, so the second save has to recognise the first.
    const QString longPath = "/m/" + QString(300, QChar(u'я')) + ".mp3";
    ASSERT_TRUE(repository.saveTracks({storedTrack(longPath)}).ok());
    ASSERT_TRUE(repository.saveTracks({storedTrack(longPath)}).ok());
    EXPECT_EQ(ids(repository.getAllTracks()), QStringList{longPath});
}

TEST_F(Repository, SearchIgnoresLetterCase) {
    LibraryRepositoryImpl repository(nullptr, box_);
    Track t = storedTrack("/m/a.mp3", "Вечер");
    t.artist = "Ансамбль";
    ASSERT_TRUE(repository.saveTracks({t, storedTrack("/m/b.mp3", "Other")}).ok());
    // The use case takes shared ownership, so it gets a repository of its own; both work on the
    // same box.
    auto shared = std::make_shared<LibraryRepositoryImpl>(nullptr, box_);
    const SearchTracks search(shared);
    // Part of the artist's name is enough, and case is ignored in Cyrillic too. The next query
    // matches the album that both tracks share.
    EXPECT_EQ(ids(search.call(QString::fromUtf8("АНСАМБ"))), QStringList{"/m/a.mp3"});
    EXPECT_EQ(ids(search.call("ALBUM")), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
    // An empty query finds nothing; it does not list the whole library.
    EXPECT_EQ(ids(search.call("")), QStringList{});
}

TEST_F(Repository, DeletingAnUnknownIdWritesNothing) {
    LibraryRepositoryImpl repository(nullptr, box_);
    ASSERT_TRUE(repository.saveTracks({storedTrack("/m/a.mp3")}).ok());
    // An unchanged write offset proves more than an unchanged list: not even a record of the
    // deletion was appended to the file.
    const std::int64_t written = box_->raw().writeOffset();
    ASSERT_TRUE(repository.deleteTrack("/m/unknown.mp3").ok());
    EXPECT_EQ(box_->raw().writeOffset(), written);
    ASSERT_TRUE(repository.deleteTrack("/m/a.mp3").ok());
    EXPECT_EQ(ids(repository.getAllTracks()), QStringList{});
}

TEST_F(Repository, AClosedStoreFailsEveryRequestWithItsText) {
    LibraryRepositoryImpl repository(nullptr, box_);
    ASSERT_TRUE(repository.saveTracks({storedTrack("/m/a.mp3")}).ok());
    // The box is closed underneath the repository, which is not told and learns of it from the
    // failing calls.
    ASSERT_TRUE(box_->raw().close().ok());
    const QStringList closed{QStringLiteral("failed: Box has already been closed.")};
    EXPECT_EQ(ids(repository.getAllTracks()), closed);
    EXPECT_EQ(ids(repository.searchTracks("a")), closed);
    // Both calls run before the loop starts, and the list keeps their results alive while the loop
    // looks at them.
    for (const Result<void>& write :
         {repository.saveTracks({storedTrack("/m/b.mp3")}), repository.deleteTrack("/m/a.mp3")})
        EXPECT_EQ(write, Result<void>::failure("Box has already been closed."));
}

TEST_F(Repository, AScanStoresWhatItFound) {
    // The contents are no audio, and yet the file is expected as a track.
    ASSERT_TRUE(torvelina::testing::writeBytes(dir_.filePath("music/a.mp3"), "not audio"));
    ScannerEnvironment env;
    // These folders lie inside the test's own directory, so the scan leaves nothing outside it.
    env.supportDirectory = dir_.filePath("support");
    env.temporaryDirectory = dir_.filePath("tmp");
    env.unknownNames = [] { return UnknownNames{"Unknown artist", "Unknown album", "Unknown track"}; };
    auto scanner = std::make_shared<LocalMusicScanner>(QStringList{}, QStringList{dir_.filePath("music")},
                                                       QStringList{}, true, env);
    auto repository = std::make_shared<LibraryRepositoryImpl>(scanner, box_);
    const ScanMusic scan(repository);
    const Result<QList<Track>> scanned = testing_support::runTask(scan.call(ScanPass::lightweight));
    ASSERT_TRUE(scanned.ok()) << scanned.errorMessage();
    const QList<Track>& found = scanned.value();
    EXPECT_EQ(ids(found), QStringList{dir_.filePath("music/a.mp3")});
    // The returned list and the store must agree: the scan saves its result before handing it
    // back.
    EXPECT_EQ(ids(repository->getAllTracks()), ids(found));
}

}  // namespace
}  // namespace torvelina::library
