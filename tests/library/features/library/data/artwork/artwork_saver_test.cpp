/*
 * Pins the way a cover picture gets from raw bytes to a file in the artwork folder.
 * saveArtworkBytes names the file after the SHA-1 of the bytes it was given, so the tests compute
 * the expected path themselves and compare it with the returned one. saveDesktopArtwork and
 * embeddedPictureFallback first pick or dig out a picture and then end in the same naming.
 * resolveArtworkFolder, which settles the folder itself, is tested on its own. Files live in
 * temporary folders, so the tests share no state.
 */
#include "app/features/library/data/artwork/artwork_saver.h"
#include "app/features/library/data/artwork/artwork_folder.h"
#include "app/features/library/data/artwork/embedded_picture_fallback.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

using namespace torvelina::testing;

QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// A file that cannot be opened reads as empty bytes, so compare the result with non-empty
// contents: an empty expectation would pass for a missing file too.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files count as well, so a dot-named leftover of a refused save would show up.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

// Letter case does not matter and a longer subtype is still recognised (x-ms-bmp gives bmp); an
// empty mime text falls back to jpg.
TEST(ArtworkExtension, FollowsTheMimeText) {
    EXPECT_EQ(artworkExtension("image/PNG"), "png");
    EXPECT_EQ(artworkExtension("image/webp"), "webp");
    EXPECT_EQ(artworkExtension("image/gif"), "gif");
    EXPECT_EQ(artworkExtension("image/x-ms-bmp"), "bmp");
    EXPECT_EQ(artworkExtension("image/jpeg"), "jpg");
    EXPECT_EQ(artworkExtension(""), "jpg");
}

TEST(SaveArtwork, APictureSharedByTwoFilesIsWrittenOnce) {
    QTemporaryDir dir;
    const QByteArray picture = noiseImage(64, 64, "png");
    const auto first = saveArtworkBytes("image/png", picture, dir.path());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, dir.path() + "/cover_" + sha1(picture) + ".png");
    EXPECT_EQ(readAll(*first), picture);

    // Mark the saved file: a second save of the same bytes must find it and write nothing.
    ASSERT_TRUE(writeBytes(*first, QByteArray("kept")));
    EXPECT_EQ(saveArtworkBytes("image/png", picture, dir.path()), first);
    EXPECT_EQ(readAll(*first), "kept");
}

TEST(SaveArtwork, APictureOverFourMiBBecomesA1200PixelJpeg) {
    QTemporaryDir dir;
    // Noise hardly compresses, which is what takes 1500 × 1100 pixels past 4 × 1'048'576 =
    // 4'194'304 bytes; a plain picture of that size would stay below the limit.
    const QByteArray png = noiseImage(1500, 1100, "png");
    ASSERT_GT(png.size(), 4'194'304);
    const auto saved = saveArtworkBytes("image/png", png, dir.path());
    ASSERT_TRUE(saved.has_value());
    // The digest is that of the PNG passed in, while the extension is that of the JPEG written.
    EXPECT_EQ(*saved, dir.path() + "/cover_" + sha1(png) + ".jpg");
    QImageReader reader(*saved);
    EXPECT_EQ(reader.format(), "jpeg");
    // The longer side becomes 1200 and the ratio stays: 1200 / 1500 = 0.8, and 1100 × 0.8 = 880.
    EXPECT_EQ(reader.size(), QSize(1200, 880));
}

TEST(SaveArtwork, ShrinkingAppliesTheStoredOrientation) {
    // A landscape JPEG stored with "rotate 90°" is a portrait picture.
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    {
        // The block closes writer and buffer before jpeg is read.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        ASSERT_TRUE(writer.write(image));
    }
    const auto shrunk = shrinkArtwork(jpeg);
    ASSERT_TRUE(shrunk.has_value());
    // Turned upright the picture is 1000 × 2000; 1200 / 2000 = 0.6 makes it 600 × 1200. With the
    // orientation ignored the result would be 1200 × 600.
    EXPECT_EQ(QImage::fromData(*shrunk).size(), QSize(600, 1200));
    EXPECT_FALSE(shrinkArtwork(fakeJpeg(100)).has_value());
}

TEST(SaveArtwork, AJpegUpToFourMiBIsSavedByteForByte) {
    QTemporaryDir dir;
    const QByteArray jpeg = noiseImage(1100, 1000, "jpg", 100);
    // The lower bound keeps the sample large, so a size limit lowered to 2 MB would make this test
    // fail.
    ASSERT_GT(jpeg.size(), 2'000'000);
    ASSERT_LE(jpeg.size(), 4'194'304);
    const auto saved = saveArtworkBytes("image/jpeg", jpeg, dir.path());
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->endsWith(".jpg"));
    EXPECT_EQ(readAll(*saved), jpeg);
}

TEST(SaveArtwork, RefusesWhatIsNoPicture) {
    QTemporaryDir dir;
    EXPECT_FALSE(saveArtworkBytes("image/jpeg", QByteArray(), dir.path()).has_value());
    // The length 16 is needed because of the NUL in the TIFF header: without it the array would
    // end after "II*".
    EXPECT_FALSE(saveArtworkBytes("image/tiff", QByteArray("II*\0xxxxxxxxxxxx", 16), dir.path()).has_value());
    // One more than 20 MiB, as 20 × 1'048'576 = 20'971'520.
    EXPECT_FALSE(saveArtworkBytes("image/jpeg", fakeJpeg(20'971'521), dir.path()).has_value());
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(SaveArtwork, AWriteCutShortLeavesNoTrustedFile) {
    QTemporaryDir dir;
    const QByteArray picture = noiseImage(200, 200, "png");
    const QString target = dir.path() + "/cover_" + sha1(picture) + ".png";
    AtomicWriteOptions crash;
    crash.beforeCommit = [] { throw std::runtime_error("power cut"); };
    // A later save takes a file that already has the right name as it is, without looking at its
    // contents. A half-written picture must therefore never appear under the target name, even
    // when the write is broken off just before its commit.
    EXPECT_THROW(saveArtworkBytes("image/png", picture, dir.path(), crash), std::runtime_error);
    EXPECT_FALSE(QFile::exists(target));

    // The next scan writes the whole picture.
    EXPECT_EQ(saveArtworkBytes("image/png", picture, dir.path()), target);
    EXPECT_EQ(readAll(target), picture);
}

TEST(SaveDesktopArtwork, PrefersTheFrontCover) {
    QTemporaryDir dir;
    const QByteArray back = fakeJpeg(64, 'b');
    const QByteArray front = fakePng(64, 'f');
    // Type 3 is the front cover in ID3 and type 4 the back cover. The front stands second here, so
    // taking the first picture of the list would fail.
    std::vector<TagPicture> pictures{{4, "image/jpeg", back}, {3, "image/png", front}};
    EXPECT_EQ(saveDesktopArtwork(pictures, dir.path()), dir.path() + "/cover_" + sha1(front) + ".png");
    // With no front cover left, the back picture at the head of the list is used.
    pictures[1].pictureType = 5;
    EXPECT_EQ(saveDesktopArtwork(pictures, dir.path()), dir.path() + "/cover_" + sha1(back) + ".jpg");
    EXPECT_FALSE(saveDesktopArtwork({}, dir.path()).has_value());
}

QByteArray apicTag(const QByteArray& picture) {
    return id3Tag(3, 0, id3Frame(3, "APIC", apicContent("image/jpeg", 3, 0, QByteArray(1, '\0'), picture)));
}

TEST(EmbeddedPictureFallback, ReadsTheTagOfWavMp3AndDsfFiles) {
    QTemporaryDir dir;
    const QByteArray picture = fakeJpeg(64, 'w');
    // The RIFF size is 0 and still the picture must be found, through the chunks themselves. The
    // data chunk has an odd length, 99, the case in which RIFF asks for a pad byte before the next
    // chunk.
    const QByteArray wav = QByteArray("RIFF") + le32(0) + "WAVE" + riffChunk("fmt ", QByteArray(16, '\1')) +
                           riffChunk("data", QByteArray(99, '\2')) + riffChunk("id3 ", apicTag(picture));
    ASSERT_TRUE(writeBytes(dir.filePath("a.WAV"), wav));
    ASSERT_TRUE(writeBytes(dir.filePath("a.mp3"), apicTag(picture) + QByteArray(100, 'm')));
    const QByteArray tag = apicTag(picture);
    // The header takes 4 + 3 × 8 = 28 bytes and 100 bytes of filler follow, so the tag starts at
    // 128, the offset given in the last header field.
    ASSERT_TRUE(writeBytes(dir.filePath("a.dsf"),
                           QByteArray("DSD ") + le64(28) + le64(0) + le64(128) + QByteArray(100, 'd') + tag));
    // An offset of 0 means that the file has no tag; the tag bytes right behind the header must
    // not be picked up.
    ASSERT_TRUE(
        writeBytes(dir.filePath("zero.dsf"), QByteArray("DSD ") + le64(28) + le64(0) + le64(0) + tag));
    ASSERT_TRUE(writeBytes(dir.filePath("a.w64"), QByteArray("riff") + wav.mid(4)));

    const QString art = dir.filePath("art");
    ASSERT_TRUE(QDir().mkpath(art));
    const QString expected = art + "/cover_" + sha1(picture) + ".jpg";
    // The three files carry the same picture and so lead to one path; the first call writes it and
    // the next two find it there.
    EXPECT_EQ(embeddedPictureFallback(dir.filePath("a.WAV"), art), expected);
    EXPECT_EQ(embeddedPictureFallback(dir.filePath("a.mp3"), art), expected);
    EXPECT_EQ(embeddedPictureFallback(dir.filePath("a.dsf"), art), expected);
    EXPECT_EQ(embeddedPictureFallback(dir.filePath("zero.dsf"), art), std::nullopt);
    EXPECT_EQ(embeddedPictureFallback(dir.filePath("a.w64"), art), std::nullopt);
    EXPECT_EQ(embeddedPictureFallback(dir.filePath("missing.mp3"), art), std::nullopt);
}

TEST(ArtworkFolder, LivesInTheDataFolderAndTakesOverTheOldOne) {
    QTemporaryDir support;
    QTemporaryDir temporary;
    ASSERT_TRUE(writeBytes(temporary.filePath("torvelina_audio/album_art/cover_x.jpg"), fakeJpeg()));

    const auto moved = resolveArtworkFolder(support.filePath("data"), temporary.path());
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved.value().path, support.filePath("data/album_art"));
    EXPECT_EQ(moved.value().legacyPath, temporary.filePath("torvelina_audio/album_art"));
    EXPECT_TRUE(QFile::exists(support.filePath("data/album_art/cover_x.jpg")));

    // Once in place, nothing moves again.
    const auto again = resolveArtworkFolder(support.filePath("data"), temporary.path());
    ASSERT_TRUE(again.ok());
    // legacyPath is set when a call has taken over the old folder and stays empty otherwise, so a
    // caller can tell the two apart.
    EXPECT_FALSE(again.value().legacyPath.has_value());

    // Without a data folder the old place serves.
    const auto fallback = resolveArtworkFolder(QString(), temporary.path());
    ASSERT_TRUE(fallback.ok());
    EXPECT_EQ(fallback.value().path, temporary.filePath("torvelina_audio/album_art"));
    EXPECT_TRUE(QFileInfo(fallback.value().path).isDir());
}

TEST(ArtworkFolder, FailsWhenItCannotBeCreated) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("file"), "x"));
    // A folder cannot be made below a regular file. The old place would be usable here, yet the
    // call fails: that place stands in for a missing data folder, not for a broken one.
    EXPECT_FALSE(resolveArtworkFolder(dir.filePath("file"), dir.path()).ok());
}

}  // namespace
}  // namespace torvelina::library
