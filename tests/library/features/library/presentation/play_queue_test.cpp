// Starting a queue from a library list: the index is clamped, an empty list does nothing, a
// start whose track did not become current is reported with the player's text, and only a
// start that worked opens the player.

#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/utils/play_queue.h"
#include "app/shared/widgets/snack_bar.h"
#include "tests/support/run_task.h"
#include "tests/support/shown_child.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;
using testing_support::runTask;

// Finishes without suspending. The setPlaylist lambda does its work first and then returns this,
// so it need not be a coroutine that outlives its captures.
QCoro::Task<> done() { co_return; }

QList<Track> tracks(int count) {
    QList<Track> list;
    for (int i = 0; i < count; ++i) {
        Track t;
        t.id = t.filePath = QStringLiteral("/m/%1.flac").arg(i);
        list << t;
    }
    return list;
}

// For three tracks the valid indexes are 0 to 2, so -4 becomes 0 and 9 becomes 2. With no tracks
// there is no valid index, hence nullopt and not 0.
TEST(QueueIndexTest, ClampedBothWays) {
    EXPECT_EQ(clampedQueueIndex(0, 0), std::nullopt);
    EXPECT_EQ(clampedQueueIndex(-4, 3), 0);
    EXPECT_EQ(clampedQueueIndex(1, 3), 1);
    EXPECT_EQ(clampedQueueIndex(9, 3), 2);
}

class PlayQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.setTable(lookupAppLocalizations(u"en").value());
        window_.show();
    }
    // A fake player that notes what it was handed. becomesCurrent decides whether the started
    // track's id is then reported as current, or no id at all, which is how a failed start looks
    // from outside.
    QueueStartActions actions(bool becomesCurrent) {
        QueueStartActions a;
        a.setPlaylist = [this, becomesCurrent](QList<Track> list, int index) {
            handed_ = list.size();
            handedIndex_ = index;
            // Indexes the list directly, so it relies on the index having been clamped before it
            // gets here.
            current_ = becomesCurrent ? std::optional(list[index].id) : std::nullopt;
            return done();
        };
        a.currentTrackId = [this] { return current_; };
        a.playerError = [this] { return error_; };
        a.openPlayer = [this] { ++opened_; };
        return a;
    }
    // Gives an empty string when no snack bar is shown, which the tests use to check that nothing
    // was reported.
    QString snack() const {
        auto* s = testing_support::newestShownChild<SnackBar>(window_);
        return s ? s->text() : QString();
    }

    LocalizationScope window_;
    // No list has the size -1, so finding it unchanged shows that setPlaylist was never called.
    qsizetype handed_ = -1;
    int handedIndex_ = -1;
    std::optional<QString> current_;
    std::optional<QString> error_;
    int opened_ = 0;
};

TEST_F(PlayQueueTest, AnEmptyListDoesNothing) {
    EXPECT_FALSE(runTask(playQueueAndOpenPlayer(&window_, actions(true), {}, 0, OpenPlayer::yes)));
    EXPECT_EQ(handed_, -1);
    EXPECT_EQ(opened_, 0);
    EXPECT_EQ(snack(), QString());
}

TEST_F(PlayQueueTest, StartsAtTheClampedIndexAndOpensThePlayerOnlyWhenAsked) {
    EXPECT_TRUE(runTask(playQueueAndOpenPlayer(&window_, actions(true), tracks(3), 7, OpenPlayer::no)));
    EXPECT_EQ(handed_, 3);
    EXPECT_EQ(handedIndex_, 2);
    EXPECT_EQ(opened_, 0);
    // The counter runs on from the first start, which left it at 0, so 1 means that this start
    // alone opened the player.
    EXPECT_TRUE(runTask(playQueueAndOpenPlayer(&window_, actions(true), tracks(3), -1, OpenPlayer::yes)));
    EXPECT_EQ(handedIndex_, 0);
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(snack(), QString());
}

TEST_F(PlayQueueTest, AFailedStartIsReportedAndStaysInTheLibrary) {
    EXPECT_FALSE(runTask(playQueueAndOpenPlayer(&window_, actions(false), tracks(2), 1, OpenPlayer::yes)));
    EXPECT_EQ(opened_, 0);
    // error_ is still unset, so the general text is used; once the player gives its own error,
    // that replaces it.
    EXPECT_EQ(snack(), QStringLiteral("Couldn't open the track"));
    error_ = QStringLiteral("Player: the file is damaged");
    EXPECT_FALSE(runTask(playQueueAndOpenPlayer(&window_, actions(false), tracks(2), 1, OpenPlayer::yes)));
    EXPECT_EQ(snack(), QStringLiteral("Player: the file is damaged"));
    EXPECT_EQ(opened_, 0);
}

}  // namespace
}  // namespace torvelina::library
