// Which library tracks a chosen folder or chosen files stand for, under POSIX rules (and the
// Windows rules of drive-letter paths from imported data).

#include "app/features/library/presentation/utils/playlist_track_selection.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

// The path serves as the id too, so results can be compared as lists of paths.
QList<Track> tracksAt(const QStringList& paths) {
    QList<Track> tracks;
    for (const QString& path : paths) {
        Track t;
        t.id = t.filePath = path;
        tracks << t;
    }
    return tracks;
}

QStringList idsOf(const QList<Track>& tracks) {
    QStringList ids;
    for (const Track& t : tracks) ids << t.id;
    return ids;
}

TEST(NormalizedPathTest, PosixAndDriveLetterForms) {
    // Blanks at the ends, doubled slashes and "." segments go, and ".." takes the segment before
    // it away: "/music/Live/../02.mp3" becomes "/music/02.mp3". POSIX paths keep their case and
    // treat a backslash as part of a name. Drive-letter paths are lower-cased and get backslashes,
    // so both spellings of one file give the same key.
    const std::pair<QString, QString> cases[] = {
        {"  /music//Live/./01.flac ", "/music/Live/01.flac"},
        {"/music/Live/../02.mp3", "/music/02.mp3"},
        {"/music/", "/music"},
        {"/", "/"},
        {"/Music/A.MP3", "/Music/A.MP3"},
        {"/music/AC\\DC/01.flac", "/music/AC\\DC/01.flac"},
        {"C:\\Music\\", "c:\\music"},
        {"c:/MUSIC/Live/01.flac", "c:\\music\\live\\01.flac"},
        {"   ", ""},
    };
    for (const auto& [path, key] : cases) EXPECT_EQ(normalizedPath(path), key) << path.toStdString();
    // A backslash alone does not make a path a Windows one; the drive letter does.
    EXPECT_EQ(pathRulesOf(QStringLiteral("/music/a\\b.flac")), PathRules::posix);
    EXPECT_EQ(pathRulesOf(QStringLiteral("D:\\x")), PathRules::windows);
}

TEST(PlaylistTrackSelectionTest, AFolderHoldsWhatLiesBelowItByWholeSegments) {
    const QList<Track> library =
        tracksAt({"/music/Live/01.flac", "/musical/03.mp3", "/music/02.mp3", "/Music/04.mp3", "/music"});
    // "/musical" begins with the text "/music" but is another segment, and "/Music" differs by
    // case. A track whose path equals the folder itself is included.
    EXPECT_EQ(idsOf(selectTracksInsideFolder(library, QStringLiteral("/music/"))),
              (QStringList{"/music/Live/01.flac", "/music/02.mp3", "/music"}));
    EXPECT_TRUE(selectTracksInsideFolder(library, QStringLiteral("  ")).isEmpty());
    // The root already ends in a slash: a prefix made by adding another would be "//" and match
    // none of the five.
    EXPECT_EQ(idsOf(selectTracksInsideFolder(library, QStringLiteral("/"))).size(), 5);
    const QList<Track> imported = tracksAt({"c:/MUSIC/Live/01.flac", "C:\\Music\\02.mp3", "C:\\Musical\\03.mp3"});
    // Matching uses the normalized form, but the tracks come back with their ids as they were.
    EXPECT_EQ(idsOf(selectTracksInsideFolder(imported, QStringLiteral("C:\\Music\\"))),
              (QStringList{"c:/MUSIC/Live/01.flac", "C:\\Music\\02.mp3"}));
}

TEST(PlaylistTrackSelectionTest, FilesSelectEveryTrackOfTheirFileInLibraryOrder) {
    const QList<Track> library = tracksAt({"/music/b.flac", "/music/a.mp3", "/music/A.MP3"});
    // The files are asked for as a, b and come back as b, a: the library's order decides.
    EXPECT_EQ(idsOf(selectTracksForFiles(library, {QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.flac")})),
              (QStringList{"/music/b.flac", "/music/a.mp3"}));
    EXPECT_EQ(idsOf(selectTracksForFiles(library, {QStringLiteral("/Music/A.MP3")})), QStringList{});
    EXPECT_TRUE(selectTracksForFiles(library, {QStringLiteral(" ")}).isEmpty());
    // Songs of one disc image share their file.
    QList<Track> cue = tracksAt({"/music/disc.flac#cue1", "/music/disc.flac#cue2"});
    // The ids keep their "#cue" endings while filePath is shared, so both are found only if the
    // match goes by filePath.
    for (Track& t : cue) t.filePath = QStringLiteral("/music/disc.flac");
    EXPECT_EQ(selectTracksForFiles(cue, {QStringLiteral("/music/disc.flac")}).size(), 2);
    const QList<Track> imported = tracksAt({"c:\\music\\a.mp3"});
    EXPECT_EQ(selectTracksForFiles(imported, {QStringLiteral("C:\\Music\\A.MP3")}).size(), 1);
}

}  // namespace
}  // namespace torvelina::library
