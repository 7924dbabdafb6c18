/*
 * Runs PlaylistsNotifier over the real repository and a real box, and checks three things: the
 * state it publishes, the records left in the box and the answers its calls give. The fixture
 * supplies the box, and the tests fill it with put() before calling the notifier. Edits go through
 * the repository to the box and then show up in a reloaded state; failures leave the list in place
 * and set a message. Time is fixed at kNow, which makes ids and update times predictable.
 */
#include "app/features/library/presentation/providers/playlists_notifier.h"

#include "app/core/localization/l10n.h"
#include "app/features/library/data/playlist_repository_impl.h"
#include "tests/library/support/playlist_box_fixture.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/refusing_playlist_writes.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvelina::library {
namespace {

using playback::Playlist;
using testing::samplePlaylist;
using testing_support::runTask;

// The milliseconds are not zero, so a time cut to whole seconds on its way through the box would
// not compare equal.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'750'000'000'123);

class PlaylistsNotifierTest : public testing::PlaylistBoxFixture {
protected:
    void SetUp() override {
        PlaylistBoxFixture::SetUp();
        notifier_ = std::make_shared<PlaylistsNotifier>(std::make_shared<PlaylistRepositoryImpl>(box_),
                                                        [] { return kNow; });
        // Collects the published states in order. Subscribing alone adds none, so published_ stays
        // empty until the notifier changes its state.
        subscription_ = notifier_->listen([this](const PlaylistsState& s) { published_.push_back(s); });
    }

    const PlaylistsState& state() const { return notifier_->state(); }
    // Reads the box directly and not the notifier's state, so a test can tell what was written
    // from what is merely shown. An unknown id gives nullopt.
    std::optional<Playlist> stored(const QString& id) const {
        const auto model = box_->get(store::BoxKey(id));
        if (!model) return std::nullopt;
        return (*model)->toEntity().value();
    }
    // Builds the expected message from the localized operation and the repository's own text. The
    // details hold Cyrillic letters, hence fromUtf8.
    static QString message(const QString& operation, const char* details) {
        return L10n::current().errWithDetails(operation, QString::fromUtf8(details));
    }

    std::shared_ptr<PlaylistsNotifier> notifier_;
    std::vector<PlaylistsState> published_;
    // Declared last and so destroyed first, while published_, which the callback appends to, still
    // exists.
    Subscription subscription_;
};

TEST_F(PlaylistsNotifierTest, CopyWithAlwaysReplacesTheMessage) {
    const PlaylistsState failed{{samplePlaylist("1")}, true, QStringLiteral("boom")};
    // For the list and the loading flag nullopt means "keep"; for the message it means "none". An
    // error that should outlast a copy has to be passed again.
    const PlaylistsState next = failed.copyWith(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(next.playlists, failed.playlists);
    EXPECT_TRUE(next.isLoading);
    EXPECT_FALSE(next.errorMessage.has_value());
}

TEST_F(PlaylistsNotifierTest, LoadingPassesThroughALoadingState) {
    put(samplePlaylist("1"));
    runTask(notifier_->loadPlaylists());
    // Exactly two states: loading first, then the finished list with the flag off.
    ASSERT_EQ(published_.size(), 2u);
    EXPECT_TRUE(published_[0].isLoading);
    EXPECT_EQ(published_[1], (PlaylistsState{{samplePlaylist("1")}, false, std::nullopt}));
}

TEST_F(PlaylistsNotifierTest, OneDamagedRecordStillYieldsTheOtherPlaylists) {
    put(samplePlaylist("1"));
    putDamaged("2");
    put(samplePlaylist("3"));
    runTask(notifier_->loadPlaylists());
    ASSERT_EQ(state().playlists.size(), 2);
    EXPECT_EQ(state().playlists[0].id, "1");
    EXPECT_EQ(state().playlists[1].id, "3");
    EXPECT_FALSE(state().errorMessage.has_value());
}

TEST_F(PlaylistsNotifierTest, CreatingKeepsTheNameAsGivenAndNumbersItByTime) {
    // The id is the clock's milliseconds as text, and the blanks around the name are kept.
    EXPECT_EQ(runTask(notifier_->createPlaylist("  Road trip ")), std::optional<QString>("1750000000123"));
    ASSERT_EQ(state().playlists.size(), 1);
    const Playlist& p = state().playlists[0];
    EXPECT_EQ(p.id, "1750000000123");
    EXPECT_EQ(p.name, "  Road trip ");
    EXPECT_TRUE(p.trackIds.isEmpty());
    EXPECT_EQ(p.createdAt, kNow);
    EXPECT_EQ(p.updatedAt, kNow);
    EXPECT_FALSE(p.description.has_value());
    EXPECT_FALSE(p.coverPath.has_value());
}

TEST_F(PlaylistsNotifierTest, PlaylistsMadeInOneMillisecondGetDistinctNumericIds) {
    put(samplePlaylist("1750000000124"));  // stored earlier under the next number too
    runTask(notifier_->createPlaylist("A"));
    runTask(notifier_->createPlaylist("B"));
    QStringList names;
    for (const Playlist& p : state().playlists) names.append(p.id + "=" + p.name);
    // The clock stands still, so A takes ...123. B finds that number used and ...124 held by the
    // stored playlist, and so gets ...125. The list comes back in id order, not in the order of
    // creation.
    EXPECT_EQ(names, (QStringList{"1750000000123=A", "1750000000124=List 1750000000124", "1750000000125=B"}));
}

TEST_F(PlaylistsNotifierTest, AddingSeveralTracksCountsOnlyNewOnesAndWritesNothingWhenAllArePresent) {
    put(samplePlaylist("1", {"a", "b"}));
    // The new ids are those not yet stored: from b, c, c, a that leaves c twice. The request is
    // not checked against itself, so both count and both are stored.
    EXPECT_EQ(runTask(notifier_->addTracksToPlaylist("1", {"b", "c", "c", "a"})).valueOr(-1), 2);
    EXPECT_EQ(stored("1")->trackIds, (QStringList{"a", "b", "c", "c"}));
    EXPECT_EQ(stored("1")->updatedAt, kNow);

    // The box file's size shows whether a write took place; comparing the track ids alone would
    // not reveal a rewrite of the same record.
    const qint64 before = boxFileSize();
    EXPECT_EQ(runTask(notifier_->addTracksToPlaylist("1", {"a", "c"})).valueOr(-1), 0);
    EXPECT_EQ(boxFileSize(), before);
    // An unknown playlist answers 0 without an error here, unlike addTrackToPlaylist, which
    // reports it.
    EXPECT_EQ(runTask(notifier_->addTracksToPlaylist("9", {"x"})).valueOr(-1), 0);
    EXPECT_FALSE(state().errorMessage.has_value());
}

TEST_F(PlaylistsNotifierTest, MovingTheFirstOfFourToIndexTwo) {
    put(samplePlaylist("1", {"A", "B", "C", "D"}));
    // The target index counts after the track is taken out: removing A leaves B, C, D, and index 2
    // puts it between C and D.
    runTask(notifier_->reorderTrack("1", 0, 2));
    EXPECT_EQ(stored("1")->trackIds, (QStringList{"B", "C", "A", "D"}));
    EXPECT_EQ(state().playlists[0].trackIds, (QStringList{"B", "C", "A", "D"}));
}

TEST_F(PlaylistsNotifierTest, AMoveOutsideTheListIsReportedAndChangesNothing) {
    put(samplePlaylist("1", {"A", "B"}));
    runTask(notifier_->loadPlaylists());
    runTask(notifier_->reorderTrack("1", 5, 0));
    ASSERT_TRUE(state().errorMessage.has_value());
    // Only the operation's name and the separator are compared; the details after them are left
    // open.
    EXPECT_TRUE(state().errorMessage->startsWith(L10n::current().errMove() + ": "))
        << state().errorMessage->toStdString();
    EXPECT_EQ(stored("1")->trackIds, (QStringList{"A", "B"}));
    EXPECT_EQ(state().playlists.size(), 1);
}

TEST_F(PlaylistsNotifierTest, AnUnknownPlaylistIsLeftAloneByRenameAndMoveButFailsAddAndRemove) {
    runTask(notifier_->renamePlaylist("9", "New"));
    runTask(notifier_->reorderTrack("9", 0, 1));
    // Not even a loading state was published, so these two calls return before touching the state.
    EXPECT_TRUE(published_.empty());

    runTask(notifier_->addTrackToPlaylist("9", "t"));
    EXPECT_EQ(state().errorMessage,
              message(L10n::current().errAdd(), "Ошибка добавления трека: Плейлист не найден"));
    const Result<void> removed = runTask(notifier_->removeTrackFromPlaylist("9", "t"));
    EXPECT_EQ(state().errorMessage,
              message(L10n::current().errDeleteTrack(), "Ошибка удаления трека: Плейлист не найден"));
    ASSERT_FALSE(removed.ok());
    // The caller's result and the state carry the same text, so either one can be shown.
    EXPECT_EQ(QString::fromStdString(removed.errorMessage()), state().errorMessage);
    EXPECT_TRUE(box_->isEmpty());
}

TEST_F(PlaylistsNotifierTest, EditsReloadTheListAndClearTheLastMessage) {
    put(samplePlaylist("1", {"a"}));
    runTask(notifier_->addTrackToPlaylist("9", "t"));
    ASSERT_TRUE(state().errorMessage.has_value());

    // Nothing has called loadPlaylists here: a successful edit loads the list itself and drops the
    // message left by the failed add.
    runTask(notifier_->renamePlaylist("1", "Renamed"));
    EXPECT_EQ(state().playlists[0].name, "Renamed");
    EXPECT_EQ(state().playlists[0].updatedAt, kNow);
    EXPECT_FALSE(state().errorMessage.has_value());

    runTask(notifier_->addTrackToPlaylist("1", "b"));
    EXPECT_TRUE(runTask(notifier_->removeTrackFromPlaylist("1", "a")).ok());
    EXPECT_EQ(state().playlists[0].trackIds, QStringList{"b"});
    runTask(notifier_->deletePlaylist("1"));
    EXPECT_TRUE(state().playlists.isEmpty());
    EXPECT_FALSE(state().isLoading);
}

TEST_F(PlaylistsNotifierTest, AFailedWriteKeepsTheListAndNamesTheOperation) {
    put(samplePlaylist("1"));
    runTask(notifier_->loadPlaylists());
    // Closing the box makes the next write fail. The list has to be loaded before that, since the
    // test checks that it survives the failure.
    ASSERT_TRUE(box_->raw().close());
    runTask(notifier_->deletePlaylist("1"));
    ASSERT_TRUE(state().errorMessage.has_value());
    // The message has layers: the localized operation, then the repository's text, then the cause.
    EXPECT_TRUE(
        state().errorMessage->startsWith(L10n::current().errDelete() + ": Ошибка удаления плейлиста: "))
        << state().errorMessage->toStdString();
    EXPECT_EQ(state().playlists.size(), 1);
    EXPECT_FALSE(state().isLoading);
}

TEST_F(PlaylistsNotifierTest, AFailedCreationAnswersNoIdSoNothingIsAddedToAnOlderPlaylist) {
    put(samplePlaylist("1"));
    runTask(notifier_->loadPlaylists());
    ASSERT_TRUE(box_->raw().close());
    // The state still lists playlist 1, so a caller that took its target from the list and not
    // from this answer would add tracks to the wrong playlist.
    EXPECT_EQ(runTask(notifier_->createPlaylist("Road")), std::nullopt);
    EXPECT_TRUE(state().errorMessage.has_value());
    EXPECT_EQ(state().playlists.size(), 1);
}

TEST_F(PlaylistsNotifierTest, AFailedAddAnswersTheStoresErrorNotNothingNew) {
    put(samplePlaylist("1", {"a"}));
    // A second notifier over the same box, with a repository in between that refuses writes;
    // stored() can therefore still read what the box holds.
    const auto refusing = std::make_shared<PlaylistsNotifier>(
        std::make_shared<testing::RefusingPlaylistWrites>(std::make_shared<PlaylistRepositoryImpl>(box_)),
        [] { return kNow; });
    runTask(refusing->loadPlaylists());
    // "b" is new, so a write is needed. With "a" alone the answer would be 0 without one, and the
    // refusal would not show.
    const Result<int> added = runTask(refusing->addTracksToPlaylist("1", {"a", "b"}));
    ASSERT_FALSE(added.ok()) << "a refused write is no \"nothing new\"";
    ASSERT_TRUE(refusing->state().errorMessage.has_value());
    EXPECT_EQ(QString::fromStdString(added.errorMessage()), *refusing->state().errorMessage);
    // The store's own cause must reach the caller within the longer message.
    EXPECT_NE(added.errorMessage().find("Read-only file system"), std::string::npos);
    EXPECT_EQ(stored("1")->trackIds, QStringList{"a"});
}

}  // namespace
}  // namespace torvelina::library
