/*
 * Checks the covers a user sets by hand in place of a track's own. An override is stored under a
 * folder key or an album key, and forTrack asks the folder first and then the album. Setters and
 * removal write to cover_overrides.json in the directory given to load, so a second load there
 * must see the same entries. apply runs the lookup over a list of tracks, and importImage copies a
 * chosen picture into the covers_manual folder.
 */
#include "app/features/library/data/cover_overrides.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_writer.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

using playback::Track;
using torvelina::testing::writeBytes;

// The id equals the path, which makes the track local, and the defaults give the album key
// "ann|night". The preset cover lets a test see whether it was replaced.
Track coveredTrack(const QString& path, const QString& artist = "Ann", const QString& album = "Night") {
    Track t;
    t.id = path;
    t.filePath = path;
    t.artist = artist;
    t.album = album;
    t.albumArtPath = QStringLiteral("/own/cover.jpg");
    return t;
}

TEST(CoverOverrides, KeysAreTheFolderAsSpeltAndTheAlbumIgnoringCase) {
    EXPECT_EQ(CoverOverrides::folderKey(coveredTrack("/Music/Pink/01.flac")), "/Music/Pink");
    // For a file right below the root the key is the file's own path, not "/", so an override
    // there does not spread to its neighbours.
    EXPECT_EQ(CoverOverrides::folderKey(coveredTrack("/x.mp3")), "/x.mp3");
    // Both parts are trimmed and lowercased before they are joined with "|".
    EXPECT_EQ(CoverOverrides::albumKey(coveredTrack("/a.mp3", "Ann ", " NIGHT")), "ann|night");
    EXPECT_FALSE(CoverOverrides::isLocal(coveredTrack("")));
    EXPECT_FALSE(CoverOverrides::isLocal(coveredTrack("https://host/x.mp3")));
    Track station = coveredTrack("/m/a.mp3");
    // The path is still that of a local file here; the id alone rules the track out.
    station.id = "radio_123";
    EXPECT_FALSE(CoverOverrides::isLocal(station));
}

TEST(CoverOverrides, AFolderCoverBeatsAnAlbumCoverAndIsWrittenThrough) {
    QTemporaryDir dir;
    auto overrides = CoverOverrides::load(dir.path());
    EXPECT_TRUE(overrides->isEmpty());
    ASSERT_TRUE(overrides->setAlbum("ann|night", "/img/album.png").ok());
    ASSERT_TRUE(overrides->setFolder("/Music/Pink", "/img/folder.png").ok());

    EXPECT_EQ(overrides->forTrack(coveredTrack("/Music/Pink/01.flac")), "/img/folder.png");
    EXPECT_EQ(overrides->forTrack(coveredTrack("/Music/Other/01.flac", " ANN", "night ")), "/img/album.png");
    // Artist and album are changed too, otherwise the album override would answer and hide the
    // folder miss.
    EXPECT_EQ(overrides->forTrack(coveredTrack("/music/pink/01.flac", "x", "y")), std::nullopt)
        << "paths keep their case";
    Track station = coveredTrack("/Music/Pink/01.flac");
    station.id = "radio_1";
    EXPECT_EQ(overrides->forTrack(station), std::nullopt);

    // The first object is still alive, so the entries must have reached the file when they were
    // set, not on destruction.
    const auto reread = CoverOverrides::load(dir.path());
    EXPECT_EQ(reread->folders(), overrides->folders());
    EXPECT_EQ(reread->albums(), overrides->albums());

    // The song is a different one, but it shares folder and album with the first, and one call
    // removes both overrides.
    ASSERT_TRUE(overrides->removeFor(coveredTrack("/Music/Pink/02.flac")).ok());
    EXPECT_TRUE(overrides->isEmpty());
}

TEST(CoverOverrides, ApplyGivesTheSameListWhenNothingChanges) {
    QTemporaryDir dir;
    auto overrides = CoverOverrides::load(dir.path());
    const QList<Track> tracks{coveredTrack("/Music/A/1.mp3"), coveredTrack("/Music/B/2.mp3")};
    // isSharedWith is true while two lists use the same data, so this shows that no copy was made,
    // which equal contents would not.
    EXPECT_TRUE(overrides->apply(tracks).isSharedWith(tracks));

    ASSERT_TRUE(overrides->setFolder("/Music/A", "/own/cover.jpg").ok());
    EXPECT_TRUE(overrides->apply(tracks).isSharedWith(tracks)) << "the override is the cover already";
    ASSERT_TRUE(overrides->setFolder("/Music/B", "/img/b.png").ok());
    const QList<Track> applied = overrides->apply(tracks);
    EXPECT_FALSE(applied.isSharedWith(tracks));
    // Track 1 keeps its path because its override names the cover it already had; track 2 alone
    // makes the list a new one.
    EXPECT_EQ(applied[0].albumArtPath, "/own/cover.jpg");
    EXPECT_EQ(applied[1].albumArtPath, "/img/b.png");
}

TEST(CoverOverrides, AnUnreadableFileGivesEmptyOverridesOrKeepsWhatRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("cover_overrides.json"), "{not json"));
    EXPECT_TRUE(CoverOverrides::load(dir.path())->isEmpty());
    // The number 5 is no path, so that album entry is dropped while the folder entry beside it
    // survives.
    const std::string partlyGood = R"({"folders": {"/a": "/img/a.png"}, "albums": {"x|y": 5}})";
    testing_support::keepFuzzSeed("cover_overrides", partlyGood);
    testing_support::keepFuzzSeed("cover_overrides",
                                  std::string(R"({"folders": {}, "albums": {"artist|album": "/img/b.jpg"}})"));
    ASSERT_TRUE(writeBytes(dir.filePath("cover_overrides.json"), QByteArray::fromStdString(partlyGood)));
    const auto partly = CoverOverrides::load(dir.path());
    EXPECT_EQ(partly->folders().size(), 1);
    EXPECT_TRUE(partly->albums().isEmpty());
}

TEST(CoverOverrides, ImportsNeverShareANameAndTakeTheFileNamesExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("pics.v2/Front.PNG"), "png bytes"));
    // The dot is in the folder name. Cutting the whole path at its last dot would give
    // "v2/noextension" as the extension; the file name has none, so the copy becomes .jpg.
    ASSERT_TRUE(writeBytes(dir.filePath("pics.v2/noextension"), "jpg bytes"));
    auto overrides =
        CoverOverrides::load(dir.filePath("support"), [] { return std::int64_t(1700000000000); });

    const auto first = overrides->importImage(dir.filePath("pics.v2/Front.PNG"));
    const auto second = overrides->importImage(dir.filePath("pics.v2/Front.PNG"));
    const auto bare = overrides->importImage(dir.filePath("pics.v2/noextension"));
    ASSERT_TRUE(first.ok() && second.ok() && bare.ok());
    EXPECT_EQ(first.value(), dir.filePath("support/covers_manual/cover_1700000000000.png"));
    EXPECT_EQ(second.value(), dir.filePath("support/covers_manual/cover_1700000000000_1.png"));
    // No "_1" here: cover_1700000000000.jpg is still free, as the earlier imports ended in .png.
    EXPECT_EQ(bare.value(), dir.filePath("support/covers_manual/cover_1700000000000.jpg"));
    QFile copy(first.value());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "png bytes");
    EXPECT_FALSE(overrides->importImage(dir.filePath("missing.png")).ok());
}

}  // namespace
}  // namespace torvelina::library
