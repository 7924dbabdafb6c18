// Files arriving close together form one batch; one batch opens at a time.

#include "app/features/desktop/presentation/desktop_incoming_audio.h"
#include "platform/state/manual_clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// A player that holds each queue replacement open until the test lets it finish.
struct FakePlayer {
    // One list of track ids for each replacement, added when it starts and not when it ends.
    QList<QList<QString>> queues;
    std::optional<QString> current;
    int playerShown = 0;
    QStringList notices;
    bool holdReplacement = false;
    std::optional<QString> overtakeWith;  // another request's track wins the player meanwhile

    // The callbacks keep `this` and a reference to the clock, so both must outlive whatever holds
    // the handoff.
    IncomingHandoff handoff(ManualClock& clock) {
        IncomingHandoff h;
        h.buildBatch = [](const QList<IncomingAudio>& files) {
            IncomingBatch batch;
            for (const IncomingAudio& file : files) {
                // Names starting with "missing" play the part of files that cannot be found; the
                // rest become tracks whose id is the uri.
                if (file.uri.startsWith(QLatin1String("missing"))) {
                    batch.skipped.push_back({file.uri, IncomingSkipReason::notFound});
                    continue;
                }
                playback::Track track;
                track.id = file.uri;
                batch.tracks.push_back(track);
            }
            return batch;
        };
        h.outputReady = []() -> QCoro::Task<> { co_return; };
        h.setPlaylist = [this, &clock](QList<playback::Track> tracks) {
            return replace(this, &clock, std::move(tracks));
        };
        h.currentTrackId = [this] { return current; };
        h.showPlayer = [this] { ++playerShown; };
        h.skippedNotice = [this](const QString& text) { notices << text; };
        return h;
    }
    // The state comes in as parameters because a coroutine copies those into its frame. Captures
    // of a coroutine lambda stay in the lambda object, which may be gone by the time the wait
    // ends.
    static QCoro::Task<> replace(FakePlayer* self, ManualClock* clock, QList<playback::Track> tracks) {
        QList<QString> ids;
        for (const auto& t : tracks) ids << t.id;
        // Recorded before the wait, so a test can see a replacement that has started but is still
        // held open.
        self->queues << ids;
        if (self->holdReplacement) {
            auto wait = clock->delay(1000ms);
            co_await wait;
        }
        // Set only once the replacement is over. `front()` needs at least one track, so a batch
        // with nothing but skipped files must not get here.
        self->current = self->overtakeWith ? *self->overtakeWith : tracks.front().id;
    }
};

class DesktopIncomingAudioTest : public ::testing::Test {
protected:
    // The order counts: `incoming` is built from the two above it and is destroyed before them,
    // while its callbacks still have their targets.
    ManualClock clock;
    FakePlayer player;
    DesktopIncomingAudio incoming{player.handoff(clock), nullptr, clock};
};

TEST_F(DesktopIncomingAudioTest, ThreeFilesWithin400MsPlayAsOneQueueAndShowThePlayer) {
    EXPECT_TRUE(incoming.queueIncomingAudio({QStringLiteral("/m/1.flac"), QStringLiteral("1")}));
    clock.advance(150ms);
    EXPECT_TRUE(incoming.queueIncomingAudio({QStringLiteral("/m/2.flac"), QStringLiteral("2")}));
    clock.advance(300ms);
    // The files arrive at 0, 150 and 450 ms. The third is more than 400 ms after the first, so
    // each arrival must restart the wait; the batch opens at 850 ms and not at 400.
    EXPECT_TRUE(incoming.queueIncomingAudio({QStringLiteral("/m/3.flac"), QStringLiteral("3")}));
    clock.advance(399ms);
    EXPECT_TRUE(player.queues.isEmpty()) << "the batch starts 400 ms after the last file";
    clock.advance(1ms);
    ASSERT_EQ(player.queues.size(), 1);
    EXPECT_EQ(player.queues[0], (QList<QString>{QStringLiteral("/m/1.flac"), QStringLiteral("/m/2.flac"),
                                                QStringLiteral("/m/3.flac")}));
    EXPECT_EQ(player.playerShown, 1);

    // A fourth file 500 ms after the third starts a new batch that replaces that queue.
    clock.advance(100ms);
    incoming.queueIncomingAudio({QStringLiteral("/m/4.flac"), QStringLiteral("4")});
    clock.advance(400ms);
    ASSERT_EQ(player.queues.size(), 2);
    EXPECT_EQ(player.queues[1], QList<QString>{QStringLiteral("/m/4.flac")});
}

TEST_F(DesktopIncomingAudioTest, AnEmptyPathIsRefused) {
    EXPECT_FALSE(incoming.queueIncomingAudio({QString(), QStringLiteral("x")}));
    // Far beyond the 400 ms wait, so a batch that was merely late would show up.
    clock.advance(1s);
    EXPECT_TRUE(player.queues.isEmpty());
}

TEST_F(DesktopIncomingAudioTest, AFileArrivingWhileABatchOpensFormsTheNextBatchRightAfter) {
    player.holdReplacement = true;
    incoming.queueIncomingAudio({QStringLiteral("/m/a.flac"), QStringLiteral("a")});
    // The first batch opens at 400 ms and is held until 1400. The second file's wait ends at 800,
    // its batch opens at 1400 and is done at 2400.
    clock.advance(400ms);
    ASSERT_EQ(player.queues.size(), 1);
    EXPECT_TRUE(incoming.opening());
    incoming.queueIncomingAudio({QStringLiteral("/m/b.flac"), QStringLiteral("b")});
    clock.advance(400ms);  // its own wait is over, but the first batch is still being opened
    EXPECT_EQ(player.queues.size(), 1);
    clock.advance(600ms);  // the first replacement ends: the second batch follows at once
    ASSERT_EQ(player.queues.size(), 2);
    EXPECT_EQ(player.queues[1], QList<QString>{QStringLiteral("/m/b.flac")});
    clock.advance(1000ms);  // the second replacement ends too: nothing is left waiting
    EXPECT_FALSE(incoming.opening());
}

TEST_F(DesktopIncomingAudioTest, OnlySkippedFilesChangeNothingButAreNamed) {
    incoming.queueIncomingAudio({QStringLiteral("missing.flac"), QStringLiteral("missing")});
    clock.advance(400ms);
    // The batch has no tracks, so neither the queue nor the page is touched; the single notice is
    // all that is left of it.
    EXPECT_TRUE(player.queues.isEmpty());
    EXPECT_EQ(player.playerShown, 0);
    ASSERT_EQ(player.notices.size(), 1);
    EXPECT_TRUE(player.notices[0].contains(QStringLiteral("missing.flac")))
        << player.notices[0].toStdString();
    EXPECT_FALSE(incoming.opening());
}

TEST_F(DesktopIncomingAudioTest, ThePlayerPageStaysWhenAnotherRequestOvertookTheBatch) {
    // The player ends up on a track that is not the first of the batch, so the batch has lost the
    // player and must not bring its page forward.
    player.overtakeWith = QStringLiteral("/m/other.flac");
    incoming.queueIncomingAudio({QStringLiteral("/m/a.flac"), QStringLiteral("a")});
    clock.advance(400ms);
    // The queue was still handed over; only showing the page depends on the current track.
    ASSERT_EQ(player.queues.size(), 1);
    EXPECT_EQ(player.playerShown, 0);
}

}  // namespace
}  // namespace torvelina
