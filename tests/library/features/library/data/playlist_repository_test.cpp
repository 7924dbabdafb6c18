/*
 * Tests the playlist repository against a real box file supplied by the base fixture. Cases either
 * go through the repository's asynchronous calls or put good and damaged records straight into the
 * box, then look at the results, the box and the console lines. Reading is forgiving: a record
 * that cannot be read is skipped and reported, and a closed box lists as empty. Writing reports
 * failure through a Result whose text starts with the operation that failed.
 */
#include "app/features/library/data/playlist_repository_impl.h"

#include "app/features/library/data/library_console.h"
#include "tests/library/support/playlist_box_fixture.h"
#include "tests/library/support/qt_printers.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Playlist;
using testing::samplePlaylist;
using testing_support::runTask;

class PlaylistRepositoryTest : public testing::PlaylistBoxFixture {
protected:
    void SetUp() override {
        // The base fixture has to run first, since the repository is built on the box it prepares.
        PlaylistBoxFixture::SetUp();
        repository_ = std::make_unique<PlaylistRepositoryImpl>(box_);
        LibraryConsole::setSink([this](const QString& line) { console_.append(line); });
    }
    // The sink captures this fixture and is set globally, so it must be removed before the fixture
    // is destroyed.
    void TearDown() override { LibraryConsole::setSink({}); }

    QStringList ids() {
        QStringList out;
        for (const Playlist& p : runTask(repository_->getAllPlaylists())) out.append(p.id);
        return out;
    }

    std::unique_ptr<PlaylistRepositoryImpl> repository_;
    QStringList console_;
};

TEST_F(PlaylistRepositoryTest, ListsEveryPlaylistInKeyOrder) {
    ASSERT_TRUE(runTask(repository_->createPlaylist(samplePlaylist("20"))));
    ASSERT_TRUE(runTask(repository_->createPlaylist(samplePlaylist("100", {"a", "b"}))));
    // Keys are compared character by character: '1' sorts before '2', so "100" precedes "20"
    // although it was created later and is the larger number.
    EXPECT_EQ(ids(), (QStringList{"100", "20"}));  // ascending as texts
    EXPECT_EQ(runTask(repository_->getPlaylistById("100")), samplePlaylist("100", {"a", "b"}));
    EXPECT_FALSE(runTask(repository_->getPlaylistById("7")).has_value());
}

TEST_F(PlaylistRepositoryTest, OneUnreadableRecordIsSkippedAndNamedWhileTheOthersStay) {
    put(samplePlaylist("1"));
    putDamaged("2");
    put(samplePlaylist("3"));

    EXPECT_EQ(ids(), (QStringList{"1", "3"}));
    // Exactly one line is expected from one listing, naming the record by its key.
    ASSERT_EQ(console_.size(), 1);
    EXPECT_TRUE(console_[0].startsWith("TorvelinaLibrary: плейлист 2 не читается и пропущен: "))
        << console_[0].toStdString();
    // Asking for the damaged record directly gives no playlist, the same answer as for an unknown
    // id.
    EXPECT_FALSE(runTask(repository_->getPlaylistById("2")).has_value());
    EXPECT_EQ(box_->length(), 3u);  // the record itself is kept as it was
}

TEST_F(PlaylistRepositoryTest, ARecordWithAFieldOfTheWrongKindLeavesTheBoxOpenAndTheOthersListed) {
    put(samplePlaylist("1"));
    putWrongField("2");
    put(samplePlaylist("3"));
    // A second repository over the same box, as after a new start with such a record already
    // stored.
    PlaylistRepositoryImpl reopened(box_);

    QStringList listed;
    for (const Playlist& p : runTask(reopened.getAllPlaylists())) listed.append(p.id);
    EXPECT_EQ(listed, (QStringList{"1", "3"}));
    ASSERT_EQ(console_.size(), 1);
    EXPECT_TRUE(console_[0].contains("field 1 is not a text")) << console_[0].toStdString();

    // Edits of the others keep it, and so does writing the record again (as a rewrite of the
    // whole file does).
    ASSERT_TRUE(runTask(reopened.removeTrackFromPlaylist("3", "x")));
    ASSERT_TRUE(runTask(reopened.deletePlaylist("1")));
    // The record is put back just as it was read. Its raw fields have to travel with it, or this
    // write would replace the user's data with an empty playlist.
    ASSERT_TRUE(box_->put(store::BoxKey("2"), *box_->get(store::BoxKey("2"))));
    reopen();
    // Playlist 1 was deleted, so 3 and the unreadable 2 remain.
    ASSERT_EQ(box_->length(), 2u);
    const auto kept = box_->get(store::BoxKey("2"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE((*kept)->unreadable.has_value());
    // The record still carries its three stored fields next to the reason why it could not be
    // read.
    EXPECT_EQ((*kept)->storedFields.size(), 3u);
}

TEST_F(PlaylistRepositoryTest, EditsOfAnUnknownPlaylistFailWithTheOperationsText) {
    const Result<void> added = runTask(repository_->addTrackToPlaylist("9", "t"));
    ASSERT_FALSE(added);
    // The text has two parts: the operation that failed, then the cause, which is the same for
    // adding and removing.
    EXPECT_EQ(added.errorMessage(), "Ошибка добавления трека: Плейлист не найден");
    const Result<void> removed = runTask(repository_->removeTrackFromPlaylist("9", "t"));
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.errorMessage(), "Ошибка удаления трека: Плейлист не найден");
    // A failed edit must not create the playlist it was asked to change.
    EXPECT_TRUE(box_->isEmpty());
}

TEST_F(PlaylistRepositoryTest, AddingAPresentTrackStoresThePlaylistAgainUnchanged) {
    put(samplePlaylist("1", {"a"}));
    const qint64 before = boxFileSize();
    ASSERT_TRUE(runTask(repository_->addTrackToPlaylist("1", "a")));
    // The file grows with each record written, even an identical one, so its size shows that a
    // write took place.
    EXPECT_GT(boxFileSize(), before);
    EXPECT_EQ(runTask(repository_->getPlaylistById("1")), samplePlaylist("1", {"a"}));
}

TEST_F(PlaylistRepositoryTest, RemovingATrackRemovesEveryOccurrence) {
    put(samplePlaylist("1", {"a", "b", "a"}));
    ASSERT_TRUE(runTask(repository_->removeTrackFromPlaylist("1", "a")));
    // Both copies of "a" go, not just the first, and "b" stays.
    EXPECT_EQ(runTask(repository_->getPlaylistById("1"))->trackIds, QStringList{"b"});
}

TEST_F(PlaylistRepositoryTest, DeletingAnUnknownPlaylistWritesNothing) {
    put(samplePlaylist("1"));
    const qint64 before = boxFileSize();
    EXPECT_TRUE(runTask(repository_->deletePlaylist("2")));
    // Deleting what is not there counts as success, and the unchanged size proves that no deletion
    // mark was written either.
    EXPECT_EQ(boxFileSize(), before);
    EXPECT_TRUE(runTask(repository_->deletePlaylist("1")));
    EXPECT_TRUE(ids().isEmpty());
}

TEST_F(PlaylistRepositoryTest, AClosedBoxReadsAsNothingAndWritesFailWithTheOperationsText) {
    put(samplePlaylist("1"));
    // Closes the underlying box while the repository still holds it, so each later call meets a
    // closed box.
    ASSERT_TRUE(box_->raw().close());
    EXPECT_TRUE(ids().isEmpty());
    const Result<void> created = runTask(repository_->createPlaylist(samplePlaylist("2")));
    ASSERT_FALSE(created);
    // rfind with position 0 can match only at the very start, which makes it a prefix test. The
    // cause after the prefix is left open.
    EXPECT_EQ(created.errorMessage().rfind("Ошибка создания плейлиста: ", 0), 0u) << created.errorMessage();
    const Result<void> updated = runTask(repository_->updatePlaylist(samplePlaylist("1")));
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.errorMessage().rfind("Ошибка обновления плейлиста: ", 0), 0u) << updated.errorMessage();
    const Result<void> deleted = runTask(repository_->deletePlaylist("1"));
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.errorMessage().rfind("Ошибка удаления плейлиста: ", 0), 0u) << deleted.errorMessage();
}

}  // namespace
}  // namespace torvelina::library
