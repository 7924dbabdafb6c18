#include "app/features/library/data/scanner/music_walk.h"
#include "tests/library/support/tag_writer.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torvelina::library {
namespace {

// How a walk ended, as one line of text: the root's reach, the files found, the entries skipped.
std::string summaryOf(const MusicWalk& walk) {
    std::string text = std::to_string(int(walk.roots.at(0).reach));
    for (const WalkedFile& file : walk.files) text += " file:" + QFile::encodeName(file.path).toStdString();
    for (const SkippedEntry& skipped : walk.roots.at(0).skipped)
        text += " skipped:" + QFile::encodeName(skipped.path).toStdString();
    return text;
}

// The walk as a user without read access to some folder makes it: as root, in a child process of
// the "nobody" user, whose summary comes back through a pipe.
std::string walkAsUnprivilegedUser(const QString& root) {
    if (geteuid() != 0) return summaryOf(walkMusicRoots({root}, WalkStatus::read));
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        const std::string summary = summaryOf(walkMusicRoots({root}, WalkStatus::read));
        const bool written = write(pipeEnds[1], summary.data(), summary.size()) == ssize_t(summary.size());
        _exit(written ? 0 : 101);
    }
    close(pipeEnds[1]);
    std::string summary;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) summary.append(buffer, std::size_t(n));
    close(pipeEnds[0]);
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? summary : "child failed";
}

TEST(MusicWalk, AFolderWithoutReadAccessIsSkippedAndItsRootStaysComplete) {
    QTemporaryDir dir;
    const QString root = dir.filePath("music");
    ASSERT_TRUE(torvelina::testing::writeBytes(root + "/a.mp3", "a"));
    ASSERT_TRUE(torvelina::testing::writeBytes(root + "/locked/b.mp3", "b"));
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(root + "/locked").constData(), 0), 0);

    const std::string expected = std::to_string(int(RootReach::complete)) + " file:" +
                                 QFile::encodeName(root + "/a.mp3").toStdString() + " skipped:" +
                                 QFile::encodeName(root + "/locked").toStdString();
    EXPECT_EQ(walkAsUnprivilegedUser(root), expected);

    // A root that cannot be opened at all is the one that cannot be reached.
    ASSERT_EQ(chmod(QFile::encodeName(root).constData(), 0), 0);
    EXPECT_EQ(walkAsUnprivilegedUser(root), std::to_string(int(RootReach::partial)));
    ASSERT_EQ(chmod(QFile::encodeName(root).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(root + "/locked").constData(), 0755), 0);  // so the folder can go
}

bool writeRaw(const QByteArray& path) { return torvelina::testing::writeBytesAtRawPath(path, "x"); }

// A name that is not UTF-8 could only be kept as text with its bytes replaced, and that text
// names no file: such audio files are counted, not taken, also below such a folder.
TEST(MusicWalk, AudioFilesWhoseNamesAreNotUtf8AreCountedNotTaken) {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_TRUE(writeRaw(root + "/good.mp3"));
    ASSERT_TRUE(writeRaw(root + "/caf\xE9.mp3"));            // Latin-1
    ASSERT_TRUE(writeRaw(root + "/notes\xE9.txt"));          // not audio: not counted
    ASSERT_EQ(::mkdir((root + "/\xFF\xFE").constData(), 0755), 0);
    ASSERT_TRUE(writeRaw(root + "/\xFF\xFE/inside.flac"));  // a good name in a bad folder

    const MusicWalk walk = walkMusicRoots({dir.path()}, WalkStatus::read);
    ASSERT_EQ(walk.files.size(), 1u);
    EXPECT_EQ(walk.files[0].path, dir.filePath("good.mp3"));
    EXPECT_EQ(walk.roots.at(0).reach, RootReach::complete);
    EXPECT_EQ(walk.leftOut.count, 2);
    EXPECT_TRUE(walk.leftOut.example == root + "/caf\xE9.mp3" ||
                walk.leftOut.example == root + "/\xFF\xFE/inside.flac")
        << walk.leftOut.example.toStdString();
}

}  // namespace
}  // namespace torvelina::library
