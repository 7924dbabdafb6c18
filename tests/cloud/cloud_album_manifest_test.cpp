// The album manifest: what counts as one, how its values read, how song paths are compared, and
// which listed image is the cover.

#include "app/core/network/cloud_album_manifest.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Small JSON texts and listings built in memory go through the static functions of
// CloudAlbumManifest, and the results are compared with expected values, so no server or disk is
// involved. The cases narrow step by step: first whether a whole text is accepted, then how single
// values read, then how a song path finds its track. The last case works on listings alone and
// needs no parsed manifest. The two helpers build listing entries whose path is a slash plus the
// name.
CloudItem manifestFile(const QString& name) { return CloudItem{name, QStringLiteral("/") + name, std::nullopt, 100, false}; }
CloudItem manifestFolder(const QString& name) { return CloudItem{name, QStringLiteral("/") + name, std::nullopt, 0, true}; }

// The text is read up to its first zero byte. The result is optional, so a case asserts it before
// reading through it.
std::optional<CloudAlbumManifest> parsed(const char* json) { return CloudAlbumManifest::tryParse(QByteArray(json)); }

TEST(CloudAlbumManifest, OnlyItsSchemaWithinTheSizeLimitIsAManifest) {
    // The schema must be a string in a top-level object; surrounding white space is ignored but
    // letter case counts. A release of the wrong type does not reject the manifest. The wrapping
    // around the padding takes 37 bytes, so the accepted long row is 524285 bytes, three short of
    // 512 KiB, and the refused one is 525349.
    const struct {
        QByteArray text;
        bool accepted;
    } rows[] = {
        {R"({"schema":"torvelina.album"})", true},
        {R"({"schema":"  torvelina.album \n"})", true},
        {R"({"schema":"Torvelina.Album"})", false},
        {R"({"schema":"other"})", false},
        {R"({"release":{}})", false},
        {R"(["schema","torvelina.album"])", false},
        {R"({"schema":"torvelina.album")", false},
        {R"({"schema":"torvelina.album","release":"a string"})", true},
        {"{\"schema\":\"torvelina.album\",\"pad\":\"" + QByteArray(512 * 1024 - 40, 'x') + "\"}", true},
        {"{\"schema\":\"torvelina.album\",\"pad\":\"" + QByteArray(513 * 1024, 'x') + "\"}", false},
    };
    // Only the first 60 bytes are printed, so a failing long row does not flood the output with
    // half a megabyte.
    for (const auto& row : rows)
        EXPECT_EQ(CloudAlbumManifest::tryParse(row.text).has_value(), row.accepted) << row.text.left(60).toStdString();
}

TEST(CloudAlbumManifest, ValuesOfTheWrongTypeReadAsNoneOneByOne) {
    const auto manifest = parsed(R"({"schema":"torvelina.album",
        "release":{"title":"  Album  ","albumArtist":"   ","year":1999.7,"genre":5},
        "artwork":{"file":"art/Front.PNG"},
        "tracks":[{"file":"a.flac","year":0,"disc":-5,"number":"3","durationMs":187000.9,"title":"A"},
                  {"title":"no file"}, 7, {"file":"  "},
                  {"file":"b.flac","year":"1999","artist":" B "}]})");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->title, QStringLiteral("Album"));
    // A text of nothing but spaces is trimmed to nothing and then reads as none, not as an empty
    // string.
    EXPECT_EQ(manifest->albumArtist, std::nullopt);
    // The fraction is cut off: rounding 1999.7 would give 2000.
    EXPECT_EQ(manifest->year, 1999);
    EXPECT_EQ(manifest->genre, std::nullopt);
    EXPECT_EQ(manifest->artworkFile, QStringLiteral("art/Front.PNG"));
    // Of the five entries only a.flac and b.flac stay: one has no file, one is a bare number and
    // one has a blank file name. A bad entry does not cost its neighbours.
    ASSERT_EQ(manifest->tracks().size(), 2);
    const CloudAlbumTrackMetadata a = manifest->tracks()[0].second;
    EXPECT_EQ(a.title, QStringLiteral("A"));
    // Zero and negative numbers read as none, and so does a number written as a string, such as
    // "3".
    EXPECT_EQ(a.year, std::nullopt);
    EXPECT_EQ(a.disc, std::nullopt);
    EXPECT_EQ(a.number, std::nullopt);
    EXPECT_EQ(a.durationMs, 187000);
    EXPECT_EQ(manifest->tracks()[1].second.year, std::nullopt);
    EXPECT_EQ(manifest->tracks()[1].second.artist, QStringLiteral("B"));
}

// Entries are kept under their normalised path. The first and fourth both become "cd1/01
// intro.flac", which is why four entries give three tracks.
TEST(CloudAlbumManifest, SongsAreFoundByTheirNormalisedPathOrFirstByBaseName) {
    const auto manifest = parsed(R"({"schema":"torvelina.album","tracks":[
        {"file":".\\CD1\\01 Intro.FLAC","title":"Intro 1"},
        {"file":"CD2/01 Intro.flac","title":"Intro 2"},
        {"file":"/02 Song.flac","title":"Song"},
        {"file":"CD1/01 intro.flac","artist":"Later"}]})");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->tracks().size(), 3);
    EXPECT_EQ(manifest->tracks()[0].first, QStringLiteral("cd1/01 intro.flac"));
    // No track has this bare path, so the base name decides. Both CD folders match it, and the
    // first in order, CD1, wins.
    EXPECT_EQ(manifest->trackFor(QStringLiteral("01 Intro.flac"))->artist, QStringLiteral("Later"))
        << "a later entry of the same file replaces the earlier in its place";
    // The full path matches once its backslash and capitals are normalised, and it goes before the
    // base name, which would have found CD1.
    EXPECT_EQ(manifest->trackFor(QStringLiteral("cd2\\01 INTRO.flac"))->title, QStringLiteral("Intro 2"));
    EXPECT_EQ(manifest->trackFor(QStringLiteral("02 song.FLAC"))->title, QStringLiteral("Song"));
    EXPECT_EQ(manifest->trackFor(QStringLiteral("03 other.flac")), std::nullopt);

    // The rows fix the order of the steps: trim, drop each leading "./", then drop leading
    // slashes. "/./a" ends as "./a" because the "./" only comes to the front after its step is
    // over.
    const struct {
        const char* path;
        const char* normal;
    } paths[] = {{" ./././A/B.mp3 ", "a/b.mp3"}, {"\\\\x\\Y.FLAC", "x/y.flac"}, {"/./a", "./a"}, {"", ""}};
    for (const auto& row : paths)
        EXPECT_EQ(CloudAlbumManifest::normalizeRelativePath(QString::fromUtf8(row.path)), QString::fromUtf8(row.normal))
            << row.path;
}

TEST(CloudAlbumManifest, TheManifestAndTheCoverAreFoundInAListing) {
    // The manifest's name is matched without regard to case, and the item comes back with its name
    // as listed.
    EXPECT_EQ(CloudAlbumManifest::manifestItem({manifestFile(QStringLiteral("a.flac")), manifestFile(QStringLiteral("Torvelina_Album.JSON"))})
                  ->name,
              QStringLiteral("Torvelina_Album.JSON"));
    EXPECT_EQ(CloudAlbumManifest::manifestItem({manifestFolder(QStringLiteral("torvelina_album.json"))}), std::nullopt);

    // A preferred picture is matched by base name without regard to case, and goes before the
    // usual names. Without a match the usual names decide: cover goes before folder whatever the
    // listing order, and webp counts for cover but not for folder or front. Sub-folders never
    // count.
    const struct {
        QList<CloudItem> items;
        std::optional<QString> preferred;
        std::optional<QString> cover;
    } rows[] = {
        {{manifestFile(QStringLiteral("front.png")), manifestFile(QStringLiteral("cover.jpg"))}, QStringLiteral("art/Front.PNG"),
         QStringLiteral("front.png")},
        {{manifestFile(QStringLiteral("front.png")), manifestFile(QStringLiteral("cover.jpg"))}, std::nullopt, QStringLiteral("cover.jpg")},
        {{manifestFile(QStringLiteral("back.jpg"))}, std::nullopt, std::nullopt},
        {{manifestFile(QStringLiteral("folder.jpg")), manifestFile(QStringLiteral("Cover.webp"))}, std::nullopt, QStringLiteral("Cover.webp")},
        {{manifestFile(QStringLiteral("folder.webp")), manifestFile(QStringLiteral("front.webp"))}, std::nullopt, std::nullopt},
        {{manifestFolder(QStringLiteral("cover.jpg")), manifestFile(QStringLiteral("cover.gif"))}, std::nullopt, std::nullopt},
        {{manifestFile(QStringLiteral("x.jpg")), manifestFile(QStringLiteral("FOLDER.JPEG"))}, QStringLiteral("missing.jpg"),
         QStringLiteral("FOLDER.JPEG")},
    };
    for (const auto& row : rows) {
        const std::optional<CloudItem> cover = CloudAlbumManifest::artworkItem(row.items, row.preferred);
        // The failure message reads the first item, so each row needs at least one.
        EXPECT_EQ(cover ? std::optional<QString>(cover->name) : std::nullopt, row.cover)
            << row.items.front().name.toStdString();
    }
}

}  // namespace
}  // namespace torvelina
