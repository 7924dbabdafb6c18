/*
 * Checks how title, artist and album are read from a file path, and how a path is cut into folder,
 * file name and extension.
 */
#include "app/features/library/domain/track_names.h"
#include "app/features/library/domain/library_path.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

const UnknownNames kEnglish{"Unknown artist", "Unknown album", "Unknown track"};

TEST(NamesFromPath, ReadTitleArtistAndAlbumFromTheFileName) {
    // In the first case underscores become spaces and the 7-digit number at the end is dropped,
    // while the 5-digit one after "Intro" stays. With no " - " the folder names the artist too,
    // unless it is called music in any letter case.
    const std::pair<const char*, TrackNames> cases[] = {
        {"/m/Rock/Artist - Song_Title 1234567.mp3", {"Song Title", "Artist", "Rock"}},
        {"/m/Rock/Intro 12345.mp3", {"Intro 12345", "Rock", "Rock"}},
        {"/m/MUSIC/Song.mp3", {"Song", "Unknown artist", "Unknown album"}},
        {"/m/music/A - B.mp3", {"B", "A", "Unknown album"}},
        {"/m/Folder/Artist-Song.mp3", {"Artist-Song", "Folder", "Folder"}},
        {"/m/Folder/A  -   B - C.flac", {"B - C", "A", "Folder"}},
        {"/m/Folder/ - Title.mp3", {"- Title", "Folder", "Folder"}},
        {"/Song.mp3", {"Song", "", ""}},
        {"/m/Folder/.mp3", {"Unknown track", "Folder", "Folder"}},
        {"/m/Folder/__Lots___of_ _space__.ogg", {"Lots of space", "Folder", "Folder"}},
    };
    for (const auto& [path, names] : cases) EXPECT_EQ(namesFromPath(path, kEnglish), names) << path;
}

TEST(LibraryPath, CutsAtSlashesOnlyAndKeepsTheSpelling) {
    EXPECT_EQ(fileNameOf("/a/b\\c.mp3"), "b\\c.mp3");
    EXPECT_EQ(folderOf("/a/b\\c.mp3"), "/a");
    EXPECT_EQ(fileExtensionOf("/a/Song.FLAC"), ".flac");
    EXPECT_EQ(fileExtensionOf("/a.b/track"), "");
    EXPECT_EQ(fileExtensionOf("/a/.mp3"), ".mp3");
    // Paths that differ in letter case are different files, so their keys differ.
    EXPECT_EQ(pathKey("/Music/A.mp3") == pathKey("/music/a.mp3"), false);
}

}  // namespace
}  // namespace torvelina::library
