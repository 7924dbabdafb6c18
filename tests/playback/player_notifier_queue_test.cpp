/*
 * Covers edits of the play queue (shuffle, insert, append, remove, artwork) and the loop, speed,
 * balance, volume and phase settings. Each test builds its notifier with make(), acts through it
 * and compares the views that have to agree: the published playlist, the unshuffled order, what
 * the fake engine was told and what the preferences hold. Failures are set on the engine before
 * the edit, to show that a refused change leaves the queue as it was.
 */
#include "player_notifier_fixture.h"

namespace player_testing {
namespace {

using namespace std::chrono_literals;

class PlayerNotifierQueueTest : public PlayerNotifierFixture {};

TEST_F(PlayerNotifierQueueTest, ShuffleRoundTripKeepsTheCurrentTrackAndThePlayedPart) {
    make();
    const QList<Track> tracks = makeTracks(10);
    play(tracks, 4);
    run(notifier->toggleShuffle());
    const auto& on = notifier->state();
    EXPECT_TRUE(on.isShuffleEnabled());
    EXPECT_EQ(on.currentIndex(), 4);
    EXPECT_EQ(on.currentTrack()->id, "t4");
    EXPECT_EQ(idsOf(on.playlist()).mid(0, 5), idsOf(tracks).mid(0, 5));
    // The order of the five upcoming tracks is random, so they are sorted before comparing: the
    // check is that none is lost or doubled. Text order is enough because t5 to t9 have one digit
    // each.
    QStringList future = idsOf(on.playlist()).mid(5);
    std::sort(future.begin(), future.end());
    EXPECT_EQ(future, idsOf(tracks).mid(5));
    EXPECT_EQ(engine->items.size(), 10);
    // The engine must hold the shuffled order as well, and it knows its items by file path rather
    // than by track id.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(engine->items[i].id, on.playlist()[i].filePath);

    run(notifier->toggleShuffle());
    const auto& off = notifier->state();
    EXPECT_FALSE(off.isShuffleEnabled());
    EXPECT_EQ(idsOf(off.playlist()), idsOf(tracks));
    EXPECT_EQ(off.currentIndex(), 4);
    EXPECT_EQ(off.currentTrack()->id, "t4");
    EXPECT_EQ(preferences->getBool("player_shuffle"), false);
}

TEST_F(PlayerNotifierQueueTest, ShuffledSetPlaylistStartsWithTheChosenTrack) {
    make();
    run(notifier->toggleShuffle());  // an empty queue only flips the flag
    EXPECT_TRUE(notifier->state().isShuffleEnabled());
    const QList<Track> tracks = makeTracks(5);
    play(tracks, 3);
    // Index 3 chose t3. With shuffle on, that track moves to the front, so playback starts at
    // index 0 and the other four follow.
    EXPECT_EQ(notifier->state().currentIndex(), 0);
    EXPECT_EQ(notifier->state().playlist().first().id, "t3");
    ASSERT_TRUE(notifier->unshuffledOrder());
    EXPECT_EQ(idsOf(*notifier->unshuffledOrder()), idsOf(tracks));
    // Index 7 is far past the end of a one-track list; the start index comes out as 0.
    play({makeTrack("only")}, 7);
    EXPECT_EQ(notifier->state().currentIndex(), 0);
}

TEST_F(PlayerNotifierQueueTest, RemovingTheCurrentLastItemPlaysThePreviousFromItsStart) {
    make();
    play(makeTracks(3), 2);
    // Moves playback to 20 s, so that a position carried over to t1 by mistake would show in the
    // checks below.
    engine->positions.add({20s, 20s, 180s});
    engine->calls.clear();
    run(notifier->removeTrackFromQueue("t2"));
    const auto& s = notifier->state();
    EXPECT_EQ(idsOf(s.playlist()), (QStringList{"t0", "t1"}));
    // Index 2 no longer exists in a queue of two, so the current index drops to the new last one,
    // 1.
    EXPECT_EQ(s.currentIndex(), 1);
    EXPECT_EQ(s.currentTrack()->id, "t1");
    EXPECT_EQ(s.position(), 0us);
    EXPECT_TRUE(s.isPlaying());
    // A removal loads the shortened queue afresh: two items, starting at index 1 from 0 ms. The
    // "play" follows because the player was playing.
    EXPECT_EQ(engine->calls, (QStringList{"load 2 @1 0ms", "play"}));
}

TEST_F(PlayerNotifierQueueTest, RemovingAnEarlierItemKeepsTheTrackAndPosition) {
    make();
    play(makeTracks(3), 2);
    engine->positions.add({20s, 20s, 180s});
    run(notifier->removeTrackFromQueue("t0"));
    EXPECT_EQ(notifier->state().currentIndex(), 1);
    EXPECT_EQ(notifier->state().currentTrack()->id, "t2");
    // With t0 gone, t2 moves from index 2 to 1, and the reload starts at the 20 s already reached,
    // so the track goes on from there. The load is the second-last call, hence first() of the last
    // two.
    EXPECT_EQ(engine->calls.last(2).first(), "load 2 @1 20000ms");
    run(notifier->removeTrackFromQueue("t1"));
    run(notifier->removeTrackFromQueue("t2"));
    EXPECT_TRUE(notifier->state().playlist().isEmpty());
    EXPECT_FALSE(notifier->state().currentTrack());
}

TEST_F(PlayerNotifierQueueTest, InsertNextAtTheEndAppends) {
    make();
    play(makeTracks(2), 1);
    run(notifier->insertNext(makeTrack("new")));
    EXPECT_EQ(idsOf(notifier->state().playlist()), (QStringList{"t0", "t1", "new"}));
    // The last track is current, so "next" is the end of the queue, index 2. The engine gets a
    // single insert and no reload, which leaves the playing track alone.
    EXPECT_EQ(engine->calls.last(), "insert 2 /music/new.flac");
    // The unshuffled order takes the new track even though shuffle is off.
    EXPECT_EQ(idsOf(*notifier->unshuffledOrder()), (QStringList{"t0", "t1", "new"}));
    run(notifier->addToQueue(makeTrack("last")));
    EXPECT_EQ(idsOf(notifier->state().playlist()).last(), "last");
    EXPECT_EQ(preferences->getString("player_track_ids"), QString(R"(["t0","t1","new","last"])"));
}

TEST_F(PlayerNotifierQueueTest, ARefusedQueueEditShowsWhyAndKeepsTheQueue) {
    make();
    play(makeTracks(2), 0);
    const AppLocalizations& l10n = L10n::current();
    struct Edit {
        // Both edits have the same signature, so a member pointer lets one loop body check them,
        // each with its own error text.
        QCoro::Task<> (PlayerNotifier::*call)(Track);
        QString what;
    };
    for (const Edit& edit : {Edit{&PlayerNotifier::insertNext, l10n.errPlayNext()},
                             Edit{&PlayerNotifier::addToQueue, l10n.errAddToQueue()}}) {
        engine->queueEditFailure = QStringLiteral("queue refused");
        run((notifier.get()->*edit.call)(makeTrack("new")));
        EXPECT_EQ(notifier->state().errorMessage(), l10n.errWithDetails(edit.what, "queue refused"));
        // The refused track must appear in neither list, or turning shuffle off could bring back
        // an item the engine does not have.
        EXPECT_EQ(idsOf(notifier->state().playlist()), (QStringList{"t0", "t1"}));
        EXPECT_EQ(idsOf(*notifier->unshuffledOrder()), (QStringList{"t0", "t1"}));
    }
}

TEST_F(PlayerNotifierQueueTest, ToggleLoopCyclesAndStoresTheMode) {
    make();
    // Three toggles make a full round and end at off; looping counts as enabled for both "one" and
    // "all".
    for (const char* expected : {"one", "all", "off"}) {
        EXPECT_TRUE(run(notifier->toggleLoop()).ok());
        EXPECT_EQ(preferences->getString("player_loop_mode"), QString(expected));
        EXPECT_EQ(notifier->state().isLoopEnabled(), QString(expected) != "off");
    }
}

TEST_F(PlayerNotifierQueueTest, SettersClampPublishAndStore) {
    make();
    // Values out of range are clamped, not refused: speed 5 becomes 3.0, balance -9 dB becomes
    // -6.0 and volume 1.5 becomes 1.0. The store receives the clamped value, too.
    EXPECT_TRUE(run(notifier->setPlaybackSpeed(5)).ok());
    EXPECT_EQ(preferences->getDouble("player_speed"), 3.0);
    EXPECT_EQ(notifier->state().playbackSpeed(), 3.0);  // through the engine's speed stream
    EXPECT_TRUE(run(notifier->setStereoBalanceDb(-9)).ok());
    EXPECT_EQ(notifier->state().stereoBalanceDb(), -6.0);
    EXPECT_EQ(preferences->getDouble("player_stereo_balance_db"), -6.0);
    EXPECT_TRUE(run(notifier->setVolume(1.5)).ok());
    EXPECT_EQ(notifier->state().volume(), 1.0);
    EXPECT_EQ(preferences->getDouble("player_volume"), 1.0);
    run(notifier->setPhaseInvert(true, false));
    EXPECT_EQ(preferences->getBool("player_phase_invert_left"), true);
    // The engine gets both channels in one call, left first: 1 is inverted, 0 is not.
    EXPECT_EQ(engine->calls.last(), "phase 1 0");
}

TEST_F(PlayerNotifierQueueTest, ArtworkUpdatesReachQueueAndCurrentTrack) {
    make();
    play(makeTracks(3), 1);
    // A copy and not a reference, so it still holds the earlier state after the two calls that
    // must change nothing.
    const PlayerState before = notifier->state();
    notifier->updateAlbumArtwork("", {"t1"});
    notifier->updateAlbumArtwork("/art.png", {});
    EXPECT_EQ(notifier->state(), before);
    // t1 is current and t2 merely queued. The current track and the playlist entries are checked
    // apart, since an update has to reach both, while t0 stays without a picture.
    notifier->updateAlbumArtwork("/art.png", {"t1", "t2"});
    EXPECT_EQ(notifier->state().currentTrack()->albumArtPath, QString("/art.png"));
    EXPECT_EQ(notifier->state().playlist()[2].albumArtPath, QString("/art.png"));
    EXPECT_FALSE(notifier->state().playlist()[0].albumArtPath);
    notifier->refreshArtwork({{"t0", "/zero.png"}});
    EXPECT_EQ(notifier->state().playlist()[0].albumArtPath, QString("/zero.png"));
}

// A cloud track's picture is often found while the engine still opens the track.
TEST_F(PlayerNotifierQueueTest, ArtworkFoundWhileALoadIsOnItsWayStaysWithThePlayingTrack) {
    make();
    auto gate = std::make_shared<Gate>();
    engine->loadGate = gate;
    // The call runs up to the closed gate before it returns its task, so the loading state is
    // already published on the next line.
    auto loading = notifier->setPlaylist(makeTracks(3), 1);
    ASSERT_TRUE(notifier->state().isLoading());
    notifier->updateAlbumArtwork("/cache/t1.img", {"t1"});
    gate->open();
    // Once the load ends, the playing state has to be built from the queue as it is now. Using the
    // tracks passed to setPlaylist would lose the picture t1 got in the meantime.
    run(std::move(loading));
    const auto& s = notifier->state();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.currentTrack()->albumArtPath, QString("/cache/t1.img"));
    EXPECT_EQ(s.playlist()[1].albumArtPath, QString("/cache/t1.img"));
    EXPECT_FALSE(s.playlist()[0].albumArtPath);
}

TEST_F(PlayerNotifierQueueTest, AQueueEditThatFailsShowsItsErrorAndKeepsTheQueue) {
    make();
    play(makeTracks(2));
    // Set after play(), so the first load succeeds and the failure hits the reload that the
    // removal needs.
    engine->loadFailure = QStringLiteral("engine gone");
    run(notifier->removeTrackFromQueue("t1"));
    EXPECT_EQ(idsOf(notifier->state().playlist()), (QStringList{"t0", "t1"}));
    EXPECT_EQ(notifier->state().errorMessage(),
              L10n::current().errWithDetails(L10n::current().errQueueAfterDelete(), "engine gone"));
}

}  // namespace
}  // namespace player_testing
