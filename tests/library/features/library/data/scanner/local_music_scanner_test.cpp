/*
 * Tests the scan that turns music folders and single files into a track list, along with the
 * fingerprint that tells whether the library has changed. The fixture gives each scanner an
 * environment inside a temporary folder and a fake length measurement that records which files it
 * was asked about. A scan takes the previously stored tracks and a pass: the lightweight one
 * measures nothing, the full one measures unknown lengths and prunes the index. Many cases scan
 * twice over the same folder, so files and caches left by the first scan are part of the test.
 */
#include "app/features/library/data/scanner/local_music_scanner.h"
#include "app/features/library/data/tags/metadata_index.h"
#include "app/features/library/domain/library_state.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>

namespace torvelina::library {
namespace {

using playback::Track;
using testing_support::runTask;
using namespace torvelina::testing;

// Shared between the fixture and the environment's callback, so a case can change the answer or
// read the list of calls after a scanner was made. The value 7 differs from the real length of the
// fixture's audio files, which shows where a length came from.
struct FakeMeasure {
    std::int64_t seconds = 7;
    QStringList measured;
};

// Takes both arguments by value because a coroutine keeps copies of its parameters in its own
// frame. It would outlive a reference to the caller's string, or the captures of a coroutine
// lambda.
QCoro::Task<std::int64_t> measureWith(std::shared_ptr<FakeMeasure> fake, QString path) {
    fake->measured.append(path);
    co_return fake->seconds;
}

class Scanner : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString art() const { return path("support/album_art"); }

    ScannerEnvironment environment() {
        ScannerEnvironment env;
        // The support folder is not created here; the scanner has to make it, and one case puts a
        // file in its place.
        env.supportDirectory = path("support");
        env.temporaryDirectory = path("tmp");
        // Relative sources are resolved against this folder and not against the one the test
        // program runs in.
        env.currentDirectory = dir_.path();
        env.defaultRoots = {path("xdg-music"), path("home/Music")};
        env.measureDuration = [fake = measure_](QString p) { return measureWith(fake, std::move(p)); };
        env.preferFolderArt = [] { return false; };
        env.unknownNames = [] { return UnknownNames{"Unknown artist", "Unknown album", "Unknown track"}; };
        return env;
    }
    // The constructor takes files before folders, the reverse of this helper, so the two lists
    // change places in the call.
    std::unique_ptr<LocalMusicScanner> scanner(QStringList folders, QStringList files = {},
                                               bool configured = true, QStringList hidden = {}) {
        return std::make_unique<LocalMusicScanner>(files, folders, hidden, configured, environment());
    }
    // A file the tag reader cannot read: names come from the path.
    void untagged(const QString& relative) { ASSERT_TRUE(writeBytes(path(relative), "not audio")); }

    static QStringList ids(const QList<Track>& tracks, const QString& base) {
        QStringList out;
        for (const Track& t : tracks) out.append(t.id.mid(base.size() + 1));
        return out;
    }
    // The stored list plays the part of the library saved by an earlier run.
    QList<Track> scan(LocalMusicScanner& s, ScanPass pass, QList<Track> stored = {}) {
        return found(runTask(s.scanTracks(std::move(stored), pass)));
    }
    // The tracks of a scan that must succeed.
    static QList<Track> found(const Result<QList<Track>>& scanned) {
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A failed scan
        // is reported and the case goes on with an empty list.
        EXPECT_TRUE(scanned.ok()) << (scanned.ok() ? std::string() : scanned.errorMessage());
        return scanned.valueOr({});
    }

    QTemporaryDir dir_;
    std::shared_ptr<FakeMeasure> measure_ = std::make_shared<FakeMeasure>();
};

TEST_F(Scanner, NormalisesSourcesAndChoosesRoots) {
    // Blanks around a name are cut and empty names dropped. The relative "music" and the absolute
    // path are one folder, while "Music" differs in case and stays as a second one.
    auto s = scanner({" music ", "", path("music"), path("Music")}, {"a.mp3"}, false);
    EXPECT_EQ(s->desktopMusicFolders(), (QStringList{path("music"), path("Music")}));
    EXPECT_EQ(s->desktopMusicFiles(), (QStringList{path("a.mp3")}));
    // Chosen folders are used even though the sources are not marked as configured.
    EXPECT_EQ(s->desktopRoots(), s->desktopMusicFolders());

    // With nothing chosen and nothing configured the default roots apply.
    auto defaults = scanner({}, {}, false);
    EXPECT_EQ(defaults->desktopRoots(), (QStringList{path("xdg-music"), path("home/Music")}));
    defaults->setSourcesConfigured();
    EXPECT_TRUE(defaults->desktopRoots().isEmpty()) << "configured and then emptied: no folder";
}

TEST(DefaultMusicRoots, XdgFolderThenHomeMusicOnce) {
    EXPECT_EQ(defaultMusicRoots("/h/Musik", "/h"), (QStringList{"/h/Musik", "/h/Music"}));
    EXPECT_EQ(defaultMusicRoots("/h/Music", "/h"), (QStringList{"/h/Music"}));
    // Taking the entry literally would scan the whole home folder, so only its Music subfolder is
    // used.
    EXPECT_EQ(defaultMusicRoots("/h", "/h"), (QStringList{"/h/Music"})) << "an unused XDG entry names home";
    EXPECT_EQ(defaultMusicRoots("", "/h"), (QStringList{"/h/Music"}));
}

TEST_F(Scanner, FindsAudioFilesByExtensionOnceEachInPathOrder) {
    untagged("music/b/Artist - Song.FLAC");
    // The name is nothing but an extension. It still counts as audio, but gives no title.
    untagged("music/a/.mp3");
    // The dot stands in the folder's name, so the file itself has no extension and is left out.
    untagged("music/a.b/track");
    untagged("music/a/notes.txt");
    untagged("music/a/x.dff");
    untagged("single/one.ogg");
    untagged("elsewhere/linked.mp3");
    // Neither the linked folder nor the linked file may appear in the result; following links
    // could list one file under several paths.
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("music/link-folder")));
    ASSERT_TRUE(QFile::link(path("elsewhere/linked.mp3"), path("music/a/link.mp3")));

    // The .FLAC file is given a second time as a single file and must still be listed once. The
    // file gone.mp3 does not exist and is passed over without failing the scan.
    auto s = scanner({path("music")},
                     {path("music/b/Artist - Song.FLAC"), path("single/one.ogg"), path("single/gone.mp3")});
    const QList<Track> tracks = scan(*s, ScanPass::lightweight);
    EXPECT_EQ(ids(tracks, dir_.path()),
              (QStringList{"music/a/.mp3", "music/b/Artist - Song.FLAC", "single/one.ogg"}));
    // The path offers no title here, so the environment's own wording for an unknown track is
    // used.
    EXPECT_EQ(tracks[0].title, "Unknown track");
    EXPECT_EQ(tracks[1].title, "Song");
    EXPECT_EQ(tracks[1].artist, "Artist");
    // With no readable tags, "Artist - Song" is split into artist and title, and the folder's name
    // serves as the album.
    EXPECT_EQ(tracks[1].album, "b");
    EXPECT_EQ(tracks[1].filePath, tracks[1].id);
    ASSERT_TRUE(tracks[1].addedAt.has_value());
    // In UTC, so the date-added order reads each instant without a time-zone look-up.
    EXPECT_EQ(tracks[1].addedAt->timeSpec(), Qt::UTC);
}

TEST_F(Scanner, PublishesPartialListsAfterEveryBatchButTheLast) {
    // Four digits with leading zeros make the path order equal the number order, so it is known
    // which files fall into the first batch.
    for (int i = 0; i < 1000; ++i) untagged(QStringLiteral("music/%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
    ASSERT_TRUE(writeBytes(path("music/a.cue"),
                           "FILE \"0001.mp3\" WAVE\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n"
                           "TRACK 2 AUDIO\nINDEX 01 00:00:10\n"));
    auto s = scanner({path("music")}, {}, true, {path("music/0002.mp3")});
    std::vector<qsizetype> partials;
    const QList<Track> tracks = found(runTask(s->scanTracks(
        {}, ScanPass::lightweight, [&](const QList<Track>& p) { partials.push_back(p.size()); })));
    // Batches hold 400 files: after 400 and after 800 files one hidden file is taken off, giving
    // 399 and 799. The sheet is not applied yet, or the first figure would be 400. The last 200
    // files come only with the final result.
    EXPECT_EQ(partials, (std::vector<qsizetype>{399, 799}))
        << "the hidden file is left out of partial lists too";
    // From 1000 files, the hidden one leaves 999, and the sheet turns file 0001 into two songs,
    // which makes 1000 again.
    EXPECT_EQ(tracks.size(), 1000) << "one file became two songs, one is hidden";
}

TEST_F(Scanner, HidingAFileHidesItsSongs) {
    untagged("music/disc.flac");
    untagged("music/other.mp3");
    ASSERT_TRUE(writeBytes(path("music/disc.cue"),
                           "FILE \"disc.flac\" WAVE\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n"
                           "TRACK 2 AUDIO\nINDEX 01 00:00:10\n"));
    auto s = scanner({path("music")});
    EXPECT_EQ(ids(scan(*s, ScanPass::lightweight), dir_.path()),
              (QStringList{"music/disc.flac#cue1", "music/disc.flac#cue2", "music/other.mp3"}));
    // The hidden path is the file's, without any #cue ending, so hiding must compare the file
    // behind a song and not the song's id.
    s->setHiddenPaths({path("music/disc.flac")});
    EXPECT_EQ(ids(scan(*s, ScanPass::lightweight), dir_.path()), (QStringList{"music/other.mp3"}));
}

TEST_F(Scanner, LengthsComeFromTagsStoredTracksTheCacheThenAMeasurement) {
    // The only file here with real audio data, one second long, so its length is known without
    // measuring.
    ASSERT_TRUE(makeAudioFile(path("music/tagged.flac"), {"T", "A", "B", "", ""}));
    untagged("music/stored.mp3");
    untagged("music/new.mp3");
    Track stored;
    stored.id = path("music/stored.mp3");
    stored.durationInSeconds = 245;
    auto s = scanner({path("music")});

    // The result is in path order: new.mp3 at 0, stored.mp3 at 1 and tagged.flac at 2.
    const QList<Track> light = scan(*s, ScanPass::lightweight, {stored});
    EXPECT_EQ(light[0].durationInSeconds, 0) << "the lightweight pass measures nothing";
    EXPECT_EQ(light[1].durationInSeconds, 245);
    EXPECT_EQ(light[2].durationInSeconds, 1);
    EXPECT_TRUE(measure_->measured.isEmpty());

    const QList<Track> full = scan(*s, ScanPass::full, {stored});
    EXPECT_EQ(full[0].durationInSeconds, 7);
    // Only the file with no length from anywhere else was measured; the stored 245 s and the
    // tagged 1 s cost no measurement.
    EXPECT_EQ(measure_->measured, QStringList{path("music/new.mp3")});
    QFile file(art() + "/durations_v1.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray cached = file.readAll();
    testing_support::keepFuzzSeed("duration_cache", cached.toStdString());
    const auto durations = nlohmann::json::parse(cached.toStdString());
    EXPECT_EQ(durations[path("music/new.mp3").toStdString()]["seconds"], 7);

    // The next full pass reads the cache; a failed measurement is stored as -1 and not retried.
    EXPECT_EQ(scan(*s, ScanPass::full, {stored})[0].durationInSeconds, 7);
    EXPECT_EQ(measure_->measured.size(), 1);
    // This name sorts before new.mp3, so the new file is at index 0 in the two scans below.
    untagged("music/broken.mp3");
    measure_->seconds = 0;
    EXPECT_EQ(scan(*s, ScanPass::full, {stored})[0].durationInSeconds, 0);
    EXPECT_EQ(scan(*s, ScanPass::full, {stored})[0].durationInSeconds, 0);
    // One measurement for new.mp3 and one for broken.mp3. The second of the two scans asked
    // nothing, though the first had found no length.
    EXPECT_EQ(measure_->measured.size(), 2);
}

// A two-disc soundtrack whose files are named by title: its album lists disc 1 before disc 2,
// each in track order, from the tags, and a track without a number after the numbered ones.
TEST_F(Scanner, AnAlbumListsDiscByDiscInTrackOrderFromTheTags) {
    struct Row {
        const char* file;  // named by title, so file order is no album order
        const char* disc;
        const char* track;
    };
    // Compared as texts, "10" would come before "9" and "12" before "5", so these rows demand
    // numbers. "1/2" and "01/12" give a total after the slash, which has to be ignored.
    const Row rows[] = {{"Boss Theme", "2", "9"},      {"Credits", "2", "10"}, {"Dungeon", "1", "5"},
                        {"Aria", "1", "12"},           {"Bonus", "1", ""},     {"Overture", "1/2", "01/12"},
                        {"Zephyr", "", "3"}};
    for (const Row& row : rows) {
        TagSpec tags{row.file, "Composer", "Soundtrack"};
        tags.discNumber = row.disc;
        tags.trackNumber = row.track;
        ASSERT_TRUE(makeAudioFile(path(QStringLiteral("music/Soundtrack/%1.flac").arg(row.file)), tags));
    }
    auto s = scanner({path("music")});
    // Both passes must agree, or an album would change its order once the full pass replaced the
    // quick one.
    for (const ScanPass pass : {ScanPass::lightweight, ScanPass::full}) {
        const LibraryState state = LibraryState().copyWith({.tracks = scan(*s, pass)});
        ASSERT_EQ(state.albums().size(), 1);
        QStringList order;
        for (const Track& t : state.tracksByAlbum(state.albums()[0].key)) order.append(t.title);
        // Zephyr has track 3 and no disc, so it falls between tracks 1 and 5 of disc 1. Bonus has
        // a disc but no track number and closes disc 1.
        EXPECT_EQ(order, (QStringList{"Overture", "Zephyr", "Dungeon", "Aria", "Bonus", "Boss Theme", "Credits"}))
            << "an absent disc counts as disc 1";
    }
}

// What the user does while a pass runs (here: while it measures the first length, after the
// walk found every file) wins over what the pass found.
TEST_F(Scanner, HidesAndDeletionsMadeDuringAPassWin) {
    struct Case {
        const char* what;
        std::function<void(LocalMusicScanner&)> during;
        QStringList expected;
    };
    // The user's action is passed in as a function because it has to run in the middle of the
    // scan.
    const QList<Case> cases{
        {"a file hidden", [&](LocalMusicScanner& s) { s.setHiddenPaths({path("music/b.mp3")}); },
         {"music/a.mp3", "music/c.mp3"}},
        {"a file deleted",
         [&](LocalMusicScanner& s) {
             // The scanner is told of the deletion as well, since its walk had already found the
             // file before it went.
             ASSERT_TRUE(QFile::remove(path("music/c.mp3")));
             s.forgetDeletedFile(path("music/c.mp3"));
         },
         {"music/a.mp3", "music/b.mp3"}},
        {"a deleted file restored before the pass ends",
         [&](LocalMusicScanner& s) {
             // The file is reported as deleted but exists again when the pass ends, so the report
             // alone must not remove it.
             s.forgetDeletedFile(path("music/c.mp3"));
             untagged("music/c.mp3");
         },
         {"music/a.mp3", "music/b.mp3", "music/c.mp3"}},
    };
    for (const Case& c : cases) {
        // Written again for each case, since the one before may have deleted a file.
        for (const char* name : {"a", "b", "c"}) untagged(QStringLiteral("music/%1.mp3").arg(name));
        QFile::remove(art() + "/durations_v1.json");  // every pass measures again
        ScannerEnvironment env = environment();
        // The callback needs the scanner, but the scanner is built from the environment that holds
        // the callback. The pointer is filled in once the scanner exists, before the scan starts.
        LocalMusicScanner* running = nullptr;
        bool done = false;
        env.measureDuration = [&](QString measured) {
            // The action runs at the first of the measurements only; the later ones just give a
            // length.
            if (!done) c.during(*running);
            done = true;
            return measureWith(measure_, std::move(measured));
        };
        LocalMusicScanner s({}, {path("music")}, {}, true, std::move(env));
        running = &s;
        EXPECT_EQ(ids(scan(s, ScanPass::full), dir_.path()), c.expected) << c.what;
        // Proves that the action really ran. The third case expects the full list and would
        // otherwise pass without it.
        EXPECT_TRUE(done) << c.what;
    }
}

TEST_F(Scanner, AnUnreachableRootKeepsItsStoredTracks) {
    untagged("usb/song.mp3");
    untagged("home/song.mp3");
    // Keeps this folder from becoming empty when home/song.mp3 is deleted below, because an
    // emptied folder is treated like a missing drive.
    untagged("home/z.mp3");
    auto s = scanner({path("usb"), path("home")});
    const QList<Track> before = scan(*s, ScanPass::full);
    ASSERT_EQ(before.size(), 3);

    // The drive is unplugged: its folder is gone, or only an empty mount point remains.
    ASSERT_TRUE(QDir(path("usb")).removeRecursively());
    const QList<Track> unplugged = scan(*s, ScanPass::full, before);
    // The kept track is merged into path order with the ones just found.
    EXPECT_EQ(ids(unplugged, dir_.path()), (QStringList{"home/song.mp3", "home/z.mp3", "usb/song.mp3"}));
    ASSERT_TRUE(QDir().mkpath(path("usb")));
    // An existing but empty folder that had tracks before is read as an unplugged drive, so its
    // song is still counted.
    EXPECT_EQ(scan(*s, ScanPass::full, before).size(), 3);
    const MetadataIndex index = MetadataIndex::load(art() + "/" + MetadataIndex::fileNameFor(false));
    EXPECT_NE(index.find(path("usb/song.mp3")), nullptr) << "its index entries are not pruned either";

    // A file deleted from a reachable folder does go.
    ASSERT_TRUE(QFile::remove(path("home/song.mp3")));
    EXPECT_EQ(ids(scan(*s, ScanPass::full, before), dir_.path()),
              (QStringList{"home/z.mp3", "usb/song.mp3"}));
}

// A folder below a root that cannot be read (here: deeper than the walk goes) is skipped and
// keeps its stored tracks; the rest of the root is up to date, so a deleted file goes.
TEST_F(Scanner, AnUnreadableSubFolderIsSkippedNotItsRoot) {
    untagged("music/a.mp3");
    untagged("music/b.mp3");
    QString deep = QStringLiteral("music");
    // Puts 256 nested folders below music, beyond the depth at which the walk stops.
    for (int level = 0; level < 256; ++level) deep += QStringLiteral("/d");
    untagged(deep + "/x.mp3");
    auto s = scanner({path("music")});
    QList<Track> stored = scan(*s, ScanPass::full);
    ASSERT_EQ(ids(stored, dir_.path()), (QStringList{"music/a.mp3", "music/b.mp3"}));
    // Added by hand, because the scan above could not reach the file.
    Track x;
    x.id = x.filePath = path(deep + "/x.mp3");
    stored.append(x);  // found when the walk still went that deep

    ASSERT_TRUE(QFile::remove(path("music/b.mp3")));
    // The deleted b.mp3 is gone while the file below the unread folder stays, so the loss is
    // judged per folder and not for the whole root.
    EXPECT_EQ(ids(scan(*s, ScanPass::full, stored), dir_.path()), (QStringList{"music/a.mp3", deep + "/x.mp3"}));
    EXPECT_TRUE(runTask(s->desktopLibraryFingerprint()).has_value()) << "the library is known: no scan at every start";
}

TEST_F(Scanner, AMissingDefaultFolderIsNoLoss) {
    untagged("home/Music/a.mp3");
    auto s = scanner({}, {}, false);
    EXPECT_EQ(ids(scan(*s, ScanPass::lightweight), dir_.path()), (QStringList{"home/Music/a.mp3"}));
    // A stored track under a default root that does not exist. Unlike a folder the user chose,
    // such a root is not taken for an unplugged drive, and the track is dropped.
    Track old;
    old.id = old.filePath = path("xdg-music/old.mp3");
    EXPECT_EQ(scan(*s, ScanPass::lightweight, {old}).size(), 1);
}

TEST_F(Scanner, AFullPassPrunesTheIndexOfFilesNoLongerThere) {
    untagged("music/a.mp3");
    untagged("music/b.mp3");
    auto s = scanner({path("music")});
    // The first full pass enters both files into the saved index, which gives the second one
    // something to prune.
    scan(*s, ScanPass::full);
    ASSERT_TRUE(QFile::remove(path("music/b.mp3")));
    scan(*s, ScanPass::full);
    const MetadataIndex index = MetadataIndex::load(art() + "/" + MetadataIndex::fileNameFor(false));
    // The index is loaded from disk, so the pruned state must have been saved and not only held by
    // the scanner.
    EXPECT_EQ(index.size(), 1u);
    EXPECT_NE(index.find(path("music/a.mp3")), nullptr);
}

TEST_F(Scanner, FailsWhenTheArtworkFolderCannotBeMade) {
    untagged("music/a.mp3");
    // The artwork folder belongs below "support", and no folder can be made below a regular file.
    ASSERT_TRUE(writeBytes(path("support"), "a file where the folder belongs"));
    auto s = scanner({path("music")});
    EXPECT_FALSE(runTask(s->scanTracks({}, ScanPass::lightweight)).ok());
    // The fingerprint needs the same folder and gives no value, which differs from the value of an
    // empty library.
    EXPECT_EQ(runTask(s->desktopLibraryFingerprint()), std::nullopt);
}

TEST_F(Scanner, AnAbandonedScanGivesNothing) {
    untagged("music/a.mp3");
    auto s = scanner({path("music")});
    // The last argument is asked whether to give up and says yes from the start. The scan then
    // ends as a success with an empty list, so a caller must not save that list as the library.
    EXPECT_TRUE(found(runTask(s->scanTracks({}, ScanPass::full, {}, [] { return true; }))).isEmpty());
}

// Reuses the scanner's folder and helpers, and takes the fingerprint directly, without a scan
// before it.
class Fingerprint : public Scanner {
protected:
    std::optional<QString> take(LocalMusicScanner& s) { return runTask(s.desktopLibraryFingerprint()); }
};

TEST_F(Fingerprint, ChangesWithAudioFilesOnly) {
    untagged("music/a.mp3");
    untagged("music/sub/b.flac");
    auto s = scanner({path("music")});
    const auto first = take(*s);
    ASSERT_TRUE(first.has_value());
    // After the version and the artwork folder come the number of audio files and their total
    // size: two files of nine bytes give 2 and 18.
    EXPECT_TRUE(first->startsWith("v2:" + art() + ":2:18:"));
    EXPECT_EQ(take(*s), first);

    // A rename changes neither size nor modification time, so the name is plainly no part of the
    // value. The sheet and the picture added next are not audio and do not count.
    ASSERT_TRUE(QFile::rename(path("music/a.mp3"), path("music/renamed.mp3")));
    ASSERT_TRUE(writeBytes(path("music/a.cue"), "FILE x"));
    ASSERT_TRUE(writeBytes(path("music/cover.jpg"), fakeJpeg()));
    EXPECT_EQ(take(*s), first);

    // This text has 18 bytes in place of nine, so the total rises from 18 to 27.
    ASSERT_TRUE(writeBytes(path("music/renamed.mp3"), "longer than before"));
    EXPECT_NE(take(*s), first);
}

TEST_F(Fingerprint, NoSourcesCountNothingAMissingSourceGivesNone) {
    auto none = scanner({}, {}, true);
    // Sources that were configured and are empty make a known, empty library, which has a fixed
    // value.
    EXPECT_EQ(take(*none), "v2:" + art() + ":0:0:0");

    untagged("home/a.mp3");
    auto missing = scanner({path("usb"), path("home")});
    // The reachable folder does hold a file, but one missing source is enough to give no value, as
    // a partial count would look like a changed library.
    EXPECT_EQ(take(*missing), std::nullopt);
    auto empty = scanner({path("music")});
    // The folder exists but is empty, which could be a bare mount point, so its state counts as
    // unknown and not as zero files.
    ASSERT_TRUE(QDir().mkpath(path("music")));
    EXPECT_EQ(take(*empty), std::nullopt);
}

}  // namespace
}  // namespace torvelina::library
