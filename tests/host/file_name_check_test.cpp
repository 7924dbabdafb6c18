/*
 * Checks how file names are sorted into those the player can open and those it must refuse, and
 * how a refused name is printed. One table drives both checks, so the expected lists keep the
 * order of the input.
 */
#include "host/file_name_check.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameCheck, NamesThatAreNotUtf8AreRefusedByNameNeverMangled) {
    struct Row {
        std::string path;
        bool openable;
        std::string printed;
    };
    // Valid bytes around a bad one stay readable: in the fourth row D0 BC is still printed as a
    // letter and only FF is escaped.
    const Row rows[] = {
        {"/music/song.flac", true, "/music/song.flac"},
        {"/музыка/песня.flac", true, "/музыка/песня.flac"},
        {"/music/caf\xE9.flac", false, "/music/caf\\xE9.flac"},  // Latin-1 é
        {"/\xD0\xBC\xFF/x.mp3", false, "/м\\xFF/x.mp3"},
        {"/music/\xED\xA0\x80.ogg", false, "/music/\\xED\\xA0\\x80.ogg"},  // a surrogate
    };
    std::vector<std::string> paths;
    for (const Row& row : rows) {
        paths.push_back(row.path);
        EXPECT_EQ(host::printableName(row.path), row.printed);
    }
    const host::FileNameCheck check = host::checkFileNames(paths);
    std::vector<std::string> openable;
    std::vector<std::string> refusals;
    for (const Row& row : rows) {
        if (row.openable) {
            openable.push_back(row.path);
        } else {
            refusals.push_back("Cannot open \"" + row.printed +
                               "\": its name is not UTF-8 text, and the player opens files by name.");
        }
    }
    EXPECT_EQ(check.openable, openable);
    EXPECT_EQ(check.refusals, refusals);
}

}  // namespace
