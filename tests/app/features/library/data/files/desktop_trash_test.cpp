/*
 * Checks moving files to a desktop trash made of a files folder and an info folder. A move leaves
 * the file in one and a .trashinfo record with its old path and deletion time in the other. The
 * failure tests check which TrashFailure is reported, and those with a file to lose also check
 * that it stays in place. Everything runs in a temporary folder, apart from the other-drive test,
 * which also uses shared memory, and the home lookup, which only compares paths.
 */
#include "app/features/library/data/files/desktop_trash.h"
#include "tests/app/support/box_test_support.h"
#include "tests/support/unchangeable_folder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

namespace torvelina {
namespace {

using testing::readFileBytes;
using testing::writeFileBytes;

class DesktopTrashTest : public ::testing::Test {
protected:
    // Only the music folder is made here. The trash folders do not exist yet, so the first
    // successful move has to create them.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(music())); }
    QString music() const { return dir_.path() + "/music"; }
    // Builds a new object on each call, so nothing is remembered between calls in memory; name
    // clashes must be found on disk.
    DesktopTrash trash() const { return DesktopTrash(dir_.path() + "/data/Trash"); }
    // The list is sorted by name and is empty when the folder does not exist, so the failure tests
    // can use it even if no trash was made.
    QStringList trashedFiles() const { return QDir(trash().filesDirectory()).entryList(QDir::Files); }
    QStringList infoFiles() const { return QDir(trash().infoDirectory()).entryList(QDir::Files); }

    QTemporaryDir dir_;
};

TEST_F(DesktopTrashTest, TheFileAndItsInfoLandInTheTrashWithAPercentEncodedPath) {
    const QString path = music() + "/Кино 100%.flac";
    ASSERT_TRUE(writeFileBytes(path, "audio"));
    // A fixed time makes the DeletionDate line predictable, with single digits padded: 9:05:01
    // becomes 09:05:01.
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 1));

    const Result<QString> trashed = trash().trash(path, at);

    ASSERT_TRUE(trashed.ok()) << trashed.errorMessage();
    EXPECT_EQ(trashed.value(), trash().filesDirectory() + "/Кино 100%.flac");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(readFileBytes(trashed.value()), "audio");
    ASSERT_EQ(infoFiles(), QStringList{"Кино 100%.flac.trashinfo"});
    // The slash is excluded from encoding so that the path keeps its separators. Each Cyrillic
    // letter becomes its two UTF-8 bytes (К is %D0%9A), the space %20 and the percent sign itself
    // %25. The file name on disk stays unencoded.
    const QByteArray encodedPath =
        QUrl::toPercentEncoding(music(), "/") + "/%D0%9A%D0%B8%D0%BD%D0%BE%20100%25.flac";
    EXPECT_EQ(readFileBytes(trash().infoDirectory() + "/Кино 100%.flac.trashinfo"),
              "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=2026-03-07T09:05:01\n");
    // Neither the group nor other users may read the folder of trashed files.
    EXPECT_EQ(QFileInfo(trash().filesDirectory()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_F(DesktopTrashTest, ASecondFileOfTheSameNameGetsANameOfItsOwn) {
    ASSERT_TRUE(QDir().mkpath(music() + "/b"));
    ASSERT_TRUE(writeFileBytes(music() + "/song.flac", "first"));
    ASSERT_TRUE(writeFileBytes(music() + "/b/song.flac", "second"));
    ASSERT_TRUE(writeFileBytes(music() + "/noext", "third"));
    ASSERT_TRUE(writeFileBytes(music() + "/b/noext", "fourth"));

    ASSERT_TRUE(trash().trash(music() + "/song.flac").ok());
    const Result<QString> second = trash().trash(music() + "/b/song.flac");
    ASSERT_TRUE(trash().trash(music() + "/noext").ok());
    ASSERT_TRUE(trash().trash(music() + "/b/noext").ok());

    ASSERT_TRUE(second.ok());
    EXPECT_EQ(readFileBytes(second.value()), "second");
    // The counter goes before the extension, giving song.2.flac, or at the end when there is none,
    // giving noext.2. The lists are in name order: "2" sorts before "f" and "t", which is why
    // noext.2.trashinfo comes before noext.trashinfo below.
    EXPECT_EQ(trashedFiles(), (QStringList{"noext", "noext.2", "song.2.flac", "song.flac"}));
    EXPECT_EQ(infoFiles(), (QStringList{"noext.2.trashinfo", "noext.trashinfo", "song.2.flac.trashinfo",
                                        "song.flac.trashinfo"}));
    // The info record keeps the original name, song.flac in folder b, although the trashed file
    // was renamed.
    EXPECT_TRUE(readFileBytes(trash().infoDirectory() + "/song.2.flac.trashinfo").contains("/b/song.flac\n"));
}

TEST_F(DesktopTrashTest, AMissingFileIsGoneAndLeavesNothingBehind) {
    const Result<QString> trashed = trash().trash(music() + "/gone.flac");
    ASSERT_FALSE(trashed.ok());
    EXPECT_EQ(trashFailureOf(trashed.error()), TrashFailure::fileGone);
    // No info record may remain for a file that was never moved.
    EXPECT_TRUE(infoFiles().isEmpty());
}

TEST_F(DesktopTrashTest, ARefusedMoveIsPermissionDeniedAndKeepsTheFile) {
    const QString path = music() + "/song.flac";
    ASSERT_TRUE(writeFileBytes(path, "audio"));
    // The files folder is made in advance, outside the folder about to be locked, so the refusal
    // comes from the music folder and not from the trash.
    ASSERT_TRUE(QDir().mkpath(trash().filesDirectory()));
    // Moving a file out changes its parent folder, so locking that folder blocks the move. Where
    // the lock has no effect the test is skipped, as the move could then succeed.
    const testing_support::UnchangeableFolder locked(music());
    if (!locked.made()) GTEST_SKIP() << "this file system cannot lock a folder";

    const Result<QString> trashed = trash().trash(path);

    ASSERT_FALSE(trashed.ok());
    EXPECT_EQ(trashFailureOf(trashed.error()), TrashFailure::permissionDenied);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(trashedFiles().isEmpty());
    // An info record left after the refused move would describe a file that is still in its place.
    EXPECT_TRUE(infoFiles().isEmpty());
}

TEST_F(DesktopTrashTest, ATrashThatCannotBeMadeIsUnavailable) {
    const QString path = music() + "/song.flac";
    ASSERT_TRUE(writeFileBytes(path, "audio"));
    // A plain file now takes the name "data", so no Trash folder can be created beneath it.
    ASSERT_TRUE(writeFileBytes(dir_.path() + "/data", "a file where the data folder should be"));

    const Result<QString> trashed = trash().trash(path);

    ASSERT_FALSE(trashed.ok());
    EXPECT_EQ(trashFailureOf(trashed.error()), TrashFailure::trashUnavailable);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(DesktopTrashTest, AFileOnAnotherDriveIsNotCopiedAcross) {
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/trash-test-XXXXXX"));
    struct stat here {
    }, there{};
    // Equal st_dev values mean both folders are on one file system, where a plain rename would
    // work and the case could not be tested. The validity check comes first, so stat is not tried
    // on a folder that was not created.
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(dir_.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system to try";
    }
    const QString path = elsewhere.path() + "/song.flac";
    ASSERT_TRUE(writeFileBytes(path, "audio"));

    const Result<QString> trashed = trash().trash(path);

    ASSERT_FALSE(trashed.ok());
    // The move is refused as trashUnavailable, and neither a copy nor an info record is left
    // behind.
    EXPECT_EQ(trashFailureOf(trashed.error()), TrashFailure::trashUnavailable);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(trashedFiles().isEmpty());
    EXPECT_TRUE(infoFiles().isEmpty());
}

TEST_F(DesktopTrashTest, TheHomeTrashFollowsXdgDataHome) {
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // A trailing slash must not be doubled in the result. The relative value below is ignored in
    // favour of .local/share under the home folder.
    qputenv("XDG_DATA_HOME", "/somewhere/data/");
    EXPECT_EQ(DesktopTrash::home().directory(), "/somewhere/data/Trash");
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(DesktopTrash::home().directory(), QDir::homePath() + "/.local/share/Trash");
    // The variable belongs to the whole process, so the value read earlier is put back. The checks
    // above use EXPECT, which does not end the test early, so this line is reached even when one
    // fails.
    qputenv("XDG_DATA_HOME", previous);
}

}  // namespace
}  // namespace torvelina
