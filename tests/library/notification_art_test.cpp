/*
 * Finds the picture for a track's notification and checks where it comes from. A lookup takes a
 * file path and an optional fallback; it answers with a folder image's own path, with a cache file
 * holding the embedded picture's bytes, or with the fallback. Which of the two pictures is
 * preferred is a global setting, so the fixture puts it back after each test. The later tests
 * cover when a cache file is reused, refilled or joined by a new one, and that similar paths do
 * not share one.
 */
#include "app/features/library/data/notification_art.h"
#include "app/features/library/data/folder_art_first.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace torvelina {
namespace {

using testing::fakeJpeg;
using testing::makeAudioFile;
using testing::writeBytes;
using testing_support::runTask;

const QByteArray kEmbedded = fakeJpeg(48, 'E');

// Empty bytes make a file with no embedded picture, which forces the search on to the folder's
// images.
testing::TagSpec withPicture(const QByteArray& picture) {
    testing::TagSpec tags;
    tags.title = QStringLiteral("A");
    tags.picture = picture;
    return tags;
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison with the expected bytes fails
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NotificationArtTest : public ::testing::Test {
protected:
    void TearDown() override { library::setFolderArtFirst(false); }

    QString music(const QString& relative) const { return music_.filePath(relative); }
    QString cacheFolder() const {
        return temp_.filePath(QString::fromLatin1(NotificationArt::kCacheFolderName));
    }
    QStringList cacheFiles() const { return QDir(cacheFolder()).entryList(QDir::Files, QDir::Name); }
    std::optional<QString> find(const QString& path, std::optional<QString> fallback = std::nullopt) {
        return runTask(art_.find(path, std::move(fallback)));
    }

    QTemporaryDir music_;
    QTemporaryDir temp_;
    // Must follow temp_, whose path it takes when it is built.
    NotificationArt art_{temp_.path()};
};

TEST_F(NotificationArtTest, AddressesAndEmptyPathsGiveTheFallbackWithoutTouchingTheDisk) {
    // The fallback comes back as given; "/logo.png" need not exist.
    EXPECT_EQ(find(QStringLiteral("https://radio.example/live"), QStringLiteral("/logo.png")),
              QStringLiteral("/logo.png"));
    EXPECT_EQ(find(QString(), QStringLiteral("/logo.png")), QStringLiteral("/logo.png"));
    EXPECT_EQ(find(music("missing.mp3")), std::nullopt);
    // The cache folder is not made ahead of time: after three lookups that found no picture it is
    // still absent.
    EXPECT_FALSE(QDir(cacheFolder()).exists());
}

TEST_F(NotificationArtTest, EmbeddedPictureOrFolderPictureFirstAsTheSettingSays) {
    ASSERT_TRUE(makeAudioFile(music("a.mp3"), withPicture(kEmbedded)));
    // This picture differs from kEmbedded in length and fill, so the content check tells which one
    // was used.
    ASSERT_TRUE(writeBytes(music("cover.jpg"), fakeJpeg(30, 'C')));

    const auto embedded = find(music("a.mp3"), QStringLiteral("/fallback.jpg"));
    ASSERT_TRUE(embedded.has_value());
    EXPECT_TRUE(embedded->startsWith(cacheFolder() + '/'));
    EXPECT_TRUE(embedded->endsWith(".img"));
    EXPECT_EQ(contentOf(*embedded), kEmbedded);

    library::setFolderArtFirst(true);
    // A folder image is returned under its own path and not copied into the cache.
    EXPECT_EQ(find(music("a.mp3")), music("cover.jpg"));
}

TEST_F(NotificationArtTest, FolderPicturesAreTriedByNameThenExtensionThenCapitals) {
    ASSERT_TRUE(makeAudioFile(music("a.flac"), withPicture({})));
    ASSERT_TRUE(writeBytes(music("cover.jpg"), QByteArray()));  // empty: skipped
    // "cover.jpg" and "COVER.jpg" must be two files, so this test needs a file system that tells
    // capitals apart; elsewhere this write would fill the empty file above.
    ASSERT_TRUE(writeBytes(music("COVER.jpg"), fakeJpeg()));
    ASSERT_TRUE(writeBytes(music("cover.jpeg"), fakeJpeg()));
    ASSERT_TRUE(writeBytes(music("folder.jpg"), fakeJpeg()));
    // The capital spelling of the same name and extension is tried before the next extension, so
    // COVER.jpg beats cover.jpeg.
    EXPECT_EQ(find(music("a.flac")), music("COVER.jpg"));

    QFile::remove(music("COVER.jpg"));
    // Every extension of "cover" seen here goes before the next name, so cover.jpeg beats
    // folder.jpg.
    EXPECT_EQ(find(music("a.flac")), music("cover.jpeg"));

    QFile::remove(music("cover.jpeg"));
    QFile::remove(music("folder.jpg"));
    ASSERT_TRUE(writeBytes(music("Cover.jpg"), fakeJpeg()));  // not one of the names
    ASSERT_TRUE(writeBytes(music("ARTWORK.webp"), fakeJpeg()));
    EXPECT_EQ(find(music("a.flac")), music("ARTWORK.webp"));
}

TEST_F(NotificationArtTest, FormatsWithoutEmbeddedReadingGiveTheFallback) {
    ASSERT_TRUE(writeBytes(music("a.ogg"), QByteArray("OggS not really")));
    EXPECT_EQ(find(music("a.ogg"), QStringLiteral("/f.png")), QStringLiteral("/f.png"));
}

TEST_F(NotificationArtTest, AChangedFileGetsANewCacheFileAndAnEmptyCacheFileIsReplaced) {
    ASSERT_TRUE(makeAudioFile(music("a.mp3"), withPicture(kEmbedded)));
    const auto first = find(music("a.mp3"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(find(music("a.mp3")), first);
    EXPECT_EQ(cacheFiles().size(), 1);

    // Emptying the cache file imitates a write that left nothing behind; the next lookup must
    // refill the same path and not hand out an empty picture.
    ASSERT_TRUE(writeBytes(*first, QByteArray()));
    EXPECT_EQ(find(music("a.mp3")), first);
    EXPECT_EQ(contentOf(*first), kEmbedded);

    QFile file(music("a.mp3"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time moves one hour back, so any different time has to count as a change, not just a
    // newer one.
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFile::FileModificationTime));
    file.close();
    const auto second = find(music("a.mp3"));
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second, first);
    EXPECT_EQ(contentOf(*second), kEmbedded);
    // The cache file for the earlier time is left in place beside the new one.
    EXPECT_EQ(cacheFiles().size(), 2);
}

// A digest over each UTF-16 unit's low byte only: "Д" (U+0414) and "Ĕ" (U+0114) both give 0x14.
QByteArray lowByteDigest(const QString& key) {
    QByteArray bytes;
    for (QChar c : key) bytes.append(char(c.unicode() & 0xFF));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

TEST_F(NotificationArtTest, NonLatinPathsThatDifferOnlyInHighBytesGetTheirOwnPictures) {
    const QString cyrillic = music(QStringLiteral("\u0414.mp3"));
    const QString latinExtended = music(QStringLiteral("\u0114.mp3"));
    const QByteArray pictureA = fakeJpeg(48, 'A');
    const QByteArray pictureB = fakeJpeg(48, 'B');
    ASSERT_TRUE(makeAudioFile(cyrillic, withPicture(pictureA)));
    ASSERT_TRUE(makeAudioFile(latinExtended, withPicture(pictureB)));
    // With equal times and equal sizes, the path is the only thing left to tell the two files
    // apart.
    const QDateTime sameTime = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    for (const QString& path : {cyrillic, latinExtended}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(sameTime, QFile::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(cyrillic).size(), QFileInfo(latinExtended).size());
    const QString suffix =
        QStringLiteral("|%1|%2").arg(QFileInfo(cyrillic).size()).arg(sameTime.toMSecsSinceEpoch());
    // Checks the setup itself: 0x0414 and 0x0114 both keep 0x14, so a key cut to low bytes really
    // would collide. Without this the test could pass while proving nothing.
    ASSERT_EQ(lowByteDigest(cyrillic + suffix), lowByteDigest(latinExtended + suffix));

    const auto a = find(cyrillic);
    const auto b = find(latinExtended);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(contentOf(*a), pictureA);
    EXPECT_EQ(contentOf(*b), pictureB);
}

}  // namespace
}  // namespace torvelina
