// The library of a new user: the program started on a home whose music folder holds tagged files
// and a CUE sheet finds them all, the sheet's songs in place of the disc image, and keeps them in
// the track box; the next start, with nothing changed, skips the walk and writes nothing; a start
// after a file was added takes it in.

#include "app/features/library/data/library_console.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <mutex>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Starts the program on a home with tagged audio files and checks what the library scan finds,
// stores and skips. SetUp hooks the library's console and fills the music folder before any start;
// the tests then poll the track box, the library state and the captured console lines until a
// start has done its work. The folder yields four tracks: a FLAC with a picture, an MP3, and two
// songs cut from one long FLAC by a CUE sheet. Console lines add up over all starts within a test.
class LibraryScanTest : public EndToEndTest {
protected:
    void SetUp() override {
        library::LibraryConsole::setSink([this](const QString& line) {
            // The same mutex guards the search in consoleHas(), so a line may arrive from another
            // thread while the test is looking.
            std::lock_guard lock(consoleMutex_);
            console_.append(line);
        });
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        ASSERT_TRUE(cover.save(home.workDir() + "/cover.png"));
        // The picture has to be on disk by now, as ffmpeg reads it as a second input. This is the
        // only file with one, which is why fullPassDone() looks at it.
        makeAudio("Ann - First.flac", "First", "Ann", "Night", 2, home.workDir() + "/cover.png");
        makeAudio("Second.mp3", "Second", "Bob", "Day", 2);
        // Nine seconds leave room for the sheet's second song, which begins at five.
        makeAudio("Live/Concert.flac", "Concert", "Cid", "Live", 9);
        QFile sheet(home.musicDir() + "/Live/Concert.cue");
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        // The sheet names a WAV while the disc image beside it is a FLAC, so the scan has to match
        // the two despite the ending. INDEX times are minutes, seconds and frames: 00:05:00 is
        // five seconds.
        sheet.write(
            "PERFORMER \"Cid\"\nTITLE \"Live Night\"\nFILE \"Concert.wav\" WAVE\n"
            "  TRACK 01 AUDIO\n    TITLE \"Opening\"\n    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    TITLE \"Encore\"\n    INDEX 01 00:05:00\n");
    }
    // The sink holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { library::LibraryConsole::setSink({}); }

    // A file of silence with its tags, and a picture when given, made by ffmpeg.
    void makeAudio(const QString& relative, const QString& title, const QString& artist, const QString& album,
                   int seconds, const QString& picture = {}) {
        const QString path = home.musicDir() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QStringList args{"-v",
                         "error",
                         "-y",
                         "-f",
                         "lavfi",
                         "-i",
                         QStringLiteral("anullsrc=r=44100:cl=mono:d=%1").arg(seconds)};
        // With two inputs the streams are chosen explicitly: the sound from input 0, the picture
        // from input 1. The disposition marks the picture as a cover and not as a video track.
        if (!picture.isEmpty())
            args << "-i" << picture << "-map"
                 << "0"
                 << "-map"
                 << "1"
                 << "-disposition:v"
                 << "attached_pic";
        // ffmpeg applies options to the file named after them, so the tags come behind the inputs
        // and the output path comes last.
        args << "-metadata"
             << "title=" + title << "-metadata"
             << "artist=" + artist << "-metadata"
             << "album=" + album << path;
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", args);
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    }
    QString music(const QString& relative) const { return home.musicDir() + "/" + relative; }

    QStringList boxIds(InProcessProgram& program) const {
        QStringList ids;
        for (const auto& model : program.container().read(library::trackBoxProvider)->values())
            ids << model->id;
        return ids;
    }
    // The full pass is done once the embedded picture has been saved as the first file's cover.
    bool fullPassDone(InProcessProgram& program) const {
        const library::LibraryState& state = program.container().read(library::libraryProvider);
        // Tracks may already be listed while a scan is still running, so a running scan is never
        // taken as done.
        if (state.isScanning()) return false;
        for (const auto& t : state.tracks()) {
            if (t.id == music("Ann - First.flac")) {
                // The cover path is optional and stays unset until a picture is known, so it is
                // tested before its text is read.
                return t.albumArtPath && t.albumArtPath->contains("/album_art/cover_");
            }
        }
        return false;
    }
    bool consoleHas(const QString& text) {
        std::lock_guard lock(consoleMutex_);
        return std::any_of(console_.cbegin(), console_.cend(),
                           [&](const QString& l) { return l.contains(text); });
    }
    QString boxFile() const { return data.boxFile("tracks"); }

    std::mutex consoleMutex_;
    QStringList console_;
};

TEST_F(LibraryScanTest, AFirstStartFindsTheMusicFolderAndTheSongsOfItsCueSheet) {
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return fullPassDone(program); }, 60s));

    // The box's own order is not part of the check, so the ids are sorted to match the list below.
    QStringList ids = boxIds(program);
    ids.sort();
    // The whole list is compared, which also shows that Concert.flac is not kept as a track of its
    // own next to its two songs.
    EXPECT_EQ(ids, (QStringList{music("Ann - First.flac"), music("Live/Concert.flac#cue1"),
                                music("Live/Concert.flac#cue2"), music("Second.mp3")}));
    const auto encore = program.container()
                            .read(library::trackBoxProvider)
                            ->get(store::BoxKey(music("Live/Concert.flac#cue2")));
    ASSERT_TRUE(encore.has_value());
    EXPECT_EQ((*encore)->title, "Encore");
    EXPECT_EQ((*encore)->album, "Live Night");
    EXPECT_EQ((*encore)->cueStartMs, 5000);
    // The Russian line says that the library has changed and that its earlier state was unknown,
    // as is right for a first start.
    EXPECT_TRUE(consoleHas(QString::fromUtf8("фонотека изменилась (было неизвестно")));
    EXPECT_TRUE(data.preferences()->getString("library_fingerprint").has_value());
}

TEST_F(LibraryScanTest, AnUnchangedLibrarySkipsTheWalkAndANewFileIsTakenIn) {
    pointThisProcessAtTheHome();
    {
        InProcessProgram first;
        ASSERT_TRUE(first.start()) << first.startError().toStdString();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return fullPassDone(first); }, 60s));
    }
    const QFileInfo before(boxFile());
    // Read now and kept as a number, before the second start has a chance to touch the file.
    const qint64 sizeBefore = before.size();

    {
        InProcessProgram second;
        ASSERT_TRUE(second.start()) << second.startError().toStdString();
        // The Russian text means that the library has not changed.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return consoleHas(QString::fromUtf8("фонотека не менялась")); }, 30s));
        // The walk was skipped, so these four tracks come from what the first start stored.
        EXPECT_EQ(second.container().read(library::libraryProvider).tracks().size(), 4);
        EXPECT_FALSE(second.container().read(library::libraryProvider).isScanning());
        // A new QFileInfo is made because an existing one may answer from its cache.
        EXPECT_EQ(QFileInfo(boxFile()).size(), sizeBefore) << "no scan, no write";
    }

    // Added while no program is running, so the third start has to notice it by itself.
    makeAudio("Third.mp3", "Third", "Dan", "Dusk", 1);
    {
        InProcessProgram third;
        ASSERT_TRUE(third.start()) << third.startError().toStdString();
        // The first file's cover is already known from the earlier runs, so fullPassDone() alone
        // could hold before the new song is in the box.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return boxIds(third).contains(music("Third.mp3")) && fullPassDone(third); }, 60s));
        EXPECT_EQ(boxIds(third).size(), 5);
    }
}

}  // namespace
}  // namespace torvelina::e2e
