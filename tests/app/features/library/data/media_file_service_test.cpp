/*
 * Checks deleting a track's audio through the service, which moves the file to the trash under
 * XDG_DATA_HOME. The fixture points that variable at a temporary folder for the length of each
 * test, so the user's own trash is not touched. Missing files and unsuitable paths must give plain
 * negative answers.
 */
#include "app/features/library/data/media_file_service.h"
#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace torvelina {
namespace {

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the override and before the ASSERT lines, because TearDown also runs when
        // SetUp fails and would then restore this value.
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + "/data"));
        ASSERT_TRUE(QDir().mkpath(dir_.path() + "/data"));
        ASSERT_TRUE(QDir().mkpath(dir_.path() + "/music"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previousDataHome_); }

    playback::Track trackAt(const QString& path) const {
        playback::Track t;
        // The id and the file path are the same string here; the other fields keep their defaults.
        t.id = t.filePath = path;
        return t;
    }

    QTemporaryDir dir_;
    QByteArray previousDataHome_;
};

TEST_F(TrashTest, AFileGoesToTheTrashWithItsNonLatinNameIntact) {
    const QString path = dir_.path() + "/music/Кино — Группа крови.flac";
    ASSERT_TRUE(testing::writeFileBytes(path, "audio"));
    const MediaFileDeleteResult result = MediaFileService().deleteAudio(trackAt(path));
    EXPECT_EQ(result.status, MediaFileDeleteStatus::deleted);
    EXPECT_FALSE(QFile::exists(path));
    const QStringList trashed = QDir(dir_.path() + "/data/Trash/files").entryList(QDir::Files);
    // The exact name is expected because this trash starts empty, so no counter is needed to avoid
    // a clash.
    EXPECT_EQ(trashed, QStringList{"Кино — Группа крови.flac"});
}

TEST_F(TrashTest, AVanishedFileIsNotFound) {
    EXPECT_EQ(MediaFileService().deleteAudio(trackAt(dir_.path() + "/music/gone.mp3")).status,
              MediaFileDeleteStatus::notFound);
    // An empty path gives the same answer as a path whose file has gone.
    EXPECT_EQ(MediaFileService().deleteAudio(trackAt(QString())).status, MediaFileDeleteStatus::notFound);
    // The path given is a folder that exists, yet openFolder returns false and dateAdded has no
    // value: existing is not enough, as a folder does not count as a media file.
    EXPECT_FALSE(MediaFileService().openFolder(dir_.path()));
    EXPECT_FALSE(MediaFileService().dateAdded(dir_.path()).has_value());
}

}  // namespace
}  // namespace torvelina
