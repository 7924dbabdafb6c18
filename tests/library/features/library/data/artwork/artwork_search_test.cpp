/*
 * Compares two cover searches over the same album folder: artworkBesideFile, which starts from a
 * song, and findFolderArtwork, which starts from the folder. A table of cases lists the files to
 * create and the answer expected from either search, because the two differ in names, subfolders
 * and size limits. The fixture builds the folder from the case before the test body asks both.
 * Plain tests after the table cover links, missing folders and the memory of a batch search.
 */
#include "app/features/library/data/artwork/artwork_beside_file.h"
#include "app/features/library/data/artwork/folder_artwork.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace torvelina::library {
namespace {

using torvelina::testing::fakeJpeg;
using torvelina::testing::writeBytes;

// Paths are relative to the album folder, with "/" for a subfolder. Besides "big:", the prefix
// "empty:" makes a file of zero bytes.
struct FolderCase {
    const char* name;
    std::vector<const char*> files;  // relative to the album folder; "big:" makes a 30 MB picture
    const char* besideFile;          // expected, relative; "" for none
    // Follows the same rule as besideFile: "" stands for no cover.
    const char* folderCover;
};

// GoogleTest finds this by its name and namespace and shows the case name when a case fails.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class CoverSearch : public ::testing::TestWithParam<FolderCase> {
protected:
    QString album() const { return dir_.filePath(QStringLiteral("Album")); }

    // The song is written first, so the album folder exists even for a case without files. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(writeBytes(album() + "/01 song.mp3", QByteArray("audio")));
        for (const char* entry : GetParam().files) {
            QString relative = QString::fromUtf8(entry);
            if (relative.startsWith("big:")) {
                // 4 is the length of "big:"; below, 6 is that of "empty:".
                relative = relative.mid(4);
                // The bytes of a picture come first and the file is then stretched, so it still
                // starts like a JPEG.
                ASSERT_TRUE(writeBytes(album() + '/' + relative, fakeJpeg()));
                QFile file(album() + '/' + relative);
                ASSERT_TRUE(file.resize(30'000'000));  // sparse: no 30 MB written
            } else if (relative.startsWith("empty:")) {
                ASSERT_TRUE(writeBytes(album() + '/' + relative.mid(6), QByteArray()));
            } else {
                ASSERT_TRUE(writeBytes(album() + '/' + relative, fakeJpeg()));
            }
        }
    }
    std::optional<QString> expected(const char* relative) const {
        if (!*relative) return std::nullopt;
        return album() + '/' + QString::fromUtf8(relative);
    }

    QTemporaryDir dir_;
};

TEST_P(CoverSearch, BesideAFileAndForAFolder) {
    EXPECT_EQ(artworkBesideFile(album() + "/01 song.mp3"), expected(GetParam().besideFile));
    EXPECT_EQ(findFolderArtwork(album()), expected(GetParam().folderCover));
}

// Reading the less obvious cases: capitals sort first because "B" is 0x42 and "a" 0x61. For a
// folder, front.png loses to folder.jpg since "fo" sorts before "fr". albumart.jpg is a cover name
// beside a file, but for a folder it is a picture like others, so aaa.png comes first. The folder
// search looks at no file size, so it returns both the 30 MB and the empty cover.jpg. The prefix
// Folders keeps this suite apart from the plain CoverSearch tests below.
INSTANTIATE_TEST_SUITE_P(
    Folders, CoverSearch,
    ::testing::Values(
        FolderCase{"cover_name_in_any_case_beats_an_excluded_word",
                   {"Cover.JPG", "back.jpg"},
                   "Cover.JPG",
                   "Cover.JPG"},
        FolderCase{"priority_beside_a_file_listing_order_for_a_folder",
                   {"folder.png", "cover.jpg"},
                   "cover.jpg",
                   "cover.jpg"},
        FolderCase{"folder_cover_takes_the_first_cover_name_listed",
                   {"front.png", "folder.jpg"},
                   "folder.jpg",
                   "folder.jpg"},
        FolderCase{"code_unit_order_puts_capitals_first", {"a.jpg", "B.jpg"}, "B.jpg", "B.jpg"},
        FolderCase{"excluded_words_then_an_art_subfolder",
                   {"scan_back.jpg", "booklet1.png", "Covers/x.jpg"},
                   "Covers/x.jpg",
                   "Covers/x.jpg"},
        FolderCase{
            "albumart_is_a_name_only_beside_a_file", {"albumart.jpg", "aaa.png"}, "albumart.jpg", "aaa.png"},
        FolderCase{
            "cover_and_art_subfolders_only_beside_a_file", {"cover/front.jpg", "art/a.jpg"}, "art/a.jpg", ""},
        FolderCase{"a_30_mb_picture_only_for_a_folder", {"big:cover.jpg"}, "", "cover.jpg"},
        FolderCase{"an_empty_picture_is_skipped_beside_a_file",
                   {"empty:cover.jpg", "x.webp"},
                   "x.webp",
                   "cover.jpg"},
        FolderCase{"other_files_are_no_pictures", {"cover.gif", "notes.txt", "cover"}, "", ""},
        FolderCase{"nothing_there", {}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoverSearch, AFolderCoverFollowsNoLinks) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("elsewhere/cover.jpg"), fakeJpeg()));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Album")));
    // The first argument is the target and the second the link. One link stands in for a picture
    // and the other for a subfolder; following either would lead to elsewhere/cover.jpg.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/cover.jpg"), dir.filePath("Album/cover.jpg")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("Album/scans")));
    EXPECT_EQ(findFolderArtwork(dir.filePath("Album")), std::nullopt);
}

TEST(CoverSearch, AnUnreadableFolderGivesNothing) {
    EXPECT_EQ(artworkBesideFile("/nonexistent/folder/song.mp3"), std::nullopt);
    EXPECT_EQ(findFolderArtwork("/nonexistent/folder"), std::nullopt);
}

TEST(CoverSearch, TheBatchSearchAnswersOncePerFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("A/cover.jpg"), fakeJpeg()));
    ArtworkBesideFileSearch search;
    EXPECT_EQ(search.find(dir.filePath("A/1.mp3")), dir.filePath("A/cover.jpg"));
    // Removing the cover between the calls shows whether the second answer comes from memory or
    // from a new look at the disk.
    ASSERT_TRUE(QFile::remove(dir.filePath("A/cover.jpg")));
    // Within one batch the folder's answer stands.
    EXPECT_EQ(search.find(dir.filePath("A/2.mp3")), dir.filePath("A/cover.jpg"));
    // A new search object starts with no remembered folders and so sees that the cover is gone.
    EXPECT_EQ(ArtworkBesideFileSearch().find(dir.filePath("A/2.mp3")), std::nullopt);
}

}  // namespace
}  // namespace torvelina::library
