// A folder row's picture: which image of the folder wins, which are ignored, the picture of an
// audio file when the folder holds no image, and the run-long memory of every answer.

#include "app/features/library/data/notification_art.h"
#include "app/features/library/presentation/widgets/folder_face.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using testing_support::runTask;

// Each test gets its own temporary folders. FolderFace is asked through static calls and keeps its
// answers beyond one fixture, so the fresh root_ paths also keep one test's answers out of
// another's.
class FolderFaceTest : public ::testing::Test {
protected:
    // A fresh folder with the given files, each of `bytes` bytes.
    QString folderWith(const QString& name, const QStringList& files, qint64 bytes = 64) {
        // Using a name twice adds files to the same folder, because mkpath also succeeds when the
        // folder exists. Some tests rely on this to mix files of different sizes.
        const QString folder = root_.filePath(name);
        QDir().mkpath(folder);
        for (const QString& file : files) {
            const QString path = folder + QLatin1Char('/') + file;
            // A file may be given as "Sub/1.flac", so its own parent has to exist before it can be
            // opened for writing.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            // Sparse past the first bytes, so a 26 MiB file costs nothing.
            if (bytes > 0) {
                // At most 64 bytes are really written, and the resize then extends the file to the
                // wanted length. With bytes at 0 both steps are skipped, and opening alone leaves
                // an empty file.
                out.write(QByteArray(std::min<qint64>(bytes, 64), 'x'));
                out.resize(bytes);
            }
        }
        return folder;
    }
    static QString nameOf(const std::optional<QString>& path) {
        return path ? QFileInfo(*path).fileName() : QStringLiteral("<none>");
    }

    QTemporaryDir root_;
    // temp_ must stay declared before art_, which takes its path during construction.
    QTemporaryDir temp_;
    NotificationArt art_{temp_.path()};
    // The lambda holds this fixture's pointer, so a lookup using it has to finish before the
    // fixture is destroyed. The fallback is empty, so a file without a picture yields no answer
    // and the search can go on.
    FolderFace::TrackPicture trackPicture_ = [this](QString path) { return art_.find(std::move(path), std::nullopt); };
};

TEST_F(FolderFaceTest, PreferredNamesComeFirstThenPathOrder) {
    // Only the last extension counts, so "folder.jpeg.txt" is not an image, and neither is a .gif
    // here, while .bmp is.
    const struct {
        QStringList files;
        QString shown;
    } cases[] = {
        {{"a.png", "Front.JPG"}, "Front.JPG"},     // a preferred name, compared in lower case
        {{"b.png", "a.png"}, "a.png"},             // no preferred name: the first in path order
        {{"logo.png", "cover.webp"}, "cover.webp"},  // "cover" ranks before "logo"
        {{"notes.txt", "z.bmp", "song.mp3"}, "z.bmp"},
        {{"folder.jpeg.txt", "x.gif"}, "<none>"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new folder per case keeps the files of earlier cases from winning.
        const QString folder = folderWith(QStringLiteral("case%1").arg(n++), c.files);
        EXPECT_EQ(nameOf(FolderFace::pictureInside(folder)), c.shown) << c.files.join(',').toStdString();
    }
}

TEST_F(FolderFaceTest, EmptyAndOversizedImagesAndSubfoldersAreIgnored) {
    const QString empty = folderWith(QStringLiteral("empty"), {"cover.jpg"}, 0);
    EXPECT_EQ(FolderFace::pictureInside(empty), std::nullopt);
    const QString huge = folderWith(QStringLiteral("huge"), {"cover.png"}, 26 * 1024 * 1024);
    EXPECT_EQ(FolderFace::pictureInside(huge), std::nullopt);
    // The limit is inclusive: a file of exactly kMaxImageBytes is accepted, while the one of 26
    // MiB above is not.
    const QString limit = folderWith(QStringLiteral("limit"), {"cover.png"}, FolderFace::kMaxImageBytes);
    EXPECT_EQ(nameOf(FolderFace::pictureInside(limit)), QStringLiteral("cover.png"));
    // The empty a.png comes first in path order, so this shows that an unusable image is passed
    // over and does not end the search.
    folderWith(QStringLiteral("mixed"), {"a.png"}, 0);
    const QString mixed = folderWith(QStringLiteral("mixed"), {"b.png"});
    EXPECT_EQ(nameOf(FolderFace::pictureInside(mixed)), QStringLiteral("b.png"));
    // Both the image and the audio file lie one level down, and neither search descends into
    // sub-folders.
    const QString parent = folderWith(QStringLiteral("parent"), {"Sub/cover.jpg", "Sub/1.flac"});
    EXPECT_EQ(FolderFace::pictureInside(parent), std::nullopt);
    EXPECT_TRUE(FolderFace::audioFilesInside(parent).isEmpty());
    EXPECT_EQ(FolderFace::pictureInside(root_.filePath(QStringLiteral("missing"))), std::nullopt);
}

TEST_F(FolderFaceTest, WithoutImagesTheFirstAudioFileWithAPictureGivesIt) {
    // a.ogg holds only filler bytes and sorts before b.mp3, so the lookup has to get past a file
    // without a picture.
    const QString folder = folderWith(QStringLiteral("audio"), {"a.ogg"});
    torvelina::testing::TagSpec tags;
    tags.title = QStringLiteral("B");
    tags.picture = torvelina::testing::fakeJpeg(48, 'E');
    ASSERT_TRUE(torvelina::testing::makeAudioFile(folder + QStringLiteral("/b.mp3"), tags));
    EXPECT_EQ(FolderFace::audioFilesInside(folder), (QStringList{folder + "/a.ogg", folder + "/b.mp3"}));
    const std::optional<QString> face = runTask(FolderFace::lookup(folder, trackPicture_));
    ASSERT_TRUE(face.has_value());
    QFile picture(*face);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), torvelina::testing::fakeJpeg(48, 'E'));
}

TEST_F(FolderFaceTest, AtMostEightAudioFilesAreAsked) {
    QStringList many;
    // Padding to two digits gives 00.flac to 11.flac, twelve files, which is more than the limit.
    for (int i = 0; i < 12; ++i) many << QStringLiteral("%1.flac").arg(i, 2, 10, QLatin1Char('0'));
    const QString folder = folderWith(QStringLiteral("many"), many);
    EXPECT_EQ(FolderFace::audioFilesInside(folder).size(), FolderFace::kAudioFilesAsked);
}

TEST_F(FolderFaceTest, EveryAnswerIsKeptForTheRun) {
    const QString bare = folderWith(QStringLiteral("bare"), {"notes.txt"});
    EXPECT_EQ(runTask(FolderFace::lookup(bare, trackPicture_)), std::nullopt);
    // The outer optional says whether the folder was asked at all, so "asked, but no picture" is
    // remembered too and differs from "never asked".
    ASSERT_TRUE(FolderFace::cached(bare).has_value());
    // A picture added later is not seen until the next run.
    folderWith(QStringLiteral("bare"), {"cover.jpg"});
    EXPECT_EQ(runTask(FolderFace::lookup(bare, trackPicture_)), std::nullopt);
    const QString shown = folderWith(QStringLiteral("shown"), {"cover.jpg"});
    EXPECT_EQ(nameOf(runTask(FolderFace::lookup(shown, trackPicture_))), QStringLiteral("cover.jpg"));
    QFile::remove(shown + QStringLiteral("/cover.jpg"));
    // The remembered path is returned without looking at the disk again, so it can name a file
    // that is already gone.
    EXPECT_EQ(nameOf(runTask(FolderFace::lookup(shown, trackPicture_))), QStringLiteral("cover.jpg"));
}

}  // namespace
}  // namespace torvelina::library
