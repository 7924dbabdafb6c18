// A second start sends paths the running instance can read: relative ones joined to the second
// start's own working folder.

#include "host/hand_over_sender.h"

#include <gtest/gtest.h>

namespace {

TEST(HandOverPathsTest, RelativePathsAreJoinedToTheSendersFolderAbsoluteOnesKept) {
    const std::vector<std::string> files{"b.flac", "../up/c.mp3", "/abs/d.flac", "sub/./e.ogg"};
    EXPECT_EQ(host::absoluteHandOverPaths(files, "/home/u/Music"),
              (std::vector<std::string>{"/home/u/Music/b.flac", "/home/u/up/c.mp3", "/abs/d.flac",
                                        "/home/u/Music/sub/e.ogg"}));
}

TEST(HandOverPathsTest, WithoutAKnownFolderPathsGoAsGiven) {
    EXPECT_EQ(host::absoluteHandOverPaths({"b.flac"}, ""), std::vector<std::string>{"b.flac"});
}

}  // namespace
