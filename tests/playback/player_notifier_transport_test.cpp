/*
 * Drives starting, pausing, skipping and track-end handling of the player notifier against the
 * fake engine, checking the published state and the calls the engine received. A test arranges
 * failures, gates or settings, then acts through the notifier or lets the engine report an event
 * such as a finished item. Where a test loops over cases, each round gets a new engine and
 * disposes the old notifier before make(), as calls and playback state would otherwise carry over.
 * Clearing the engine's calls just before a step limits the list to what that step caused.
 */
#include "player_notifier_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace player_testing {
namespace {

using namespace std::chrono_literals;

class PlayerNotifierTransportTest : public PlayerNotifierFixture {};

TEST_F(PlayerNotifierTransportTest, SetPlaylistLoadsTheQueueAndPublishesThePlayingTrack) {
    make();
    engine->calls.clear();
    const auto& s = play(makeTracks(3), 1);
    // The load carries three items, the start index 1 and the position 0 ms; playing is asked for
    // after it.
    EXPECT_EQ(engine->calls.mid(0, 2), (QStringList{"load 3 @1 0ms", "play"}));
    ASSERT_TRUE(s.currentTrack());
    EXPECT_EQ(s.currentTrack()->id, "t1");
    EXPECT_EQ(s.currentIndex(), 1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isLoading());
    EXPECT_FALSE(s.errorMessage());
    EXPECT_EQ(preferences->getString("player_track_ids"), QString(R"(["t0","t1","t2"])"));
    EXPECT_EQ(preferences->getString("player_current_track_id"), QString("t1"));
}

TEST_F(PlayerNotifierTransportTest, TwoQuickSetPlaylistCallsPlayOnlyTheSecondWithoutAnError) {
    make();
    auto gate = std::make_shared<Gate>();
    engine->loadGate = gate;
    engine->loadFailure = QStringLiteral("first load fails");
    // Runs until the gate and waits there, so the second setPlaylist starts while this load is
    // still open.
    auto first = notifier->setPlaylist(makeTracks(2), 0);
    engine->loadGate.reset();  // the second load goes straight through
    QList<Track> second{makeTrack("b0"), makeTrack("b1")};
    auto secondTask = notifier->setPlaylist(second, 1);
    gate->open();  // the first load now fails, long after it was overtaken
    run(std::move(first));
    run(std::move(secondTask));
    const auto& s = notifier->state();
    ASSERT_TRUE(s.currentTrack());
    EXPECT_EQ(s.currentTrack()->id, "b1");
    EXPECT_EQ(idsOf(s.playlist()), (QStringList{"b0", "b1"}));
    // An overtaken load must neither show its failure nor put its old queue back, because the
    // state by now belongs to the second call.
    EXPECT_FALSE(s.errorMessage());
    EXPECT_TRUE(s.isPlaying());
    // A single "play" shows that the first call did not start playback once its load returned.
    EXPECT_EQ(engine->calls.count("play"), 1);
}

TEST_F(PlayerNotifierTransportTest, AFailedLoadRestoresTheOldQueueAndShowsTheError) {
    make();
    play(makeTracks(2), 1);
    engine->loadFailure = QStringLiteral("disk gone");
    play({makeTrack("x")});
    const auto& s = notifier->state();
    EXPECT_EQ(s.currentTrack()->id, "t1");
    EXPECT_EQ(idsOf(s.playlist()), (QStringList{"t0", "t1"}));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.errorMessage(), L10n::current().errWithDetails(L10n::current().errQueueLoad(), "disk gone"));
    // After the failure the old queue is loaded into the engine again at t1. As this is the last
    // call, no "play" follows, and the player stays paused.
    EXPECT_EQ(engine->calls.last(), "load 2 @1 0ms");
}

TEST_F(PlayerNotifierTransportTest, PreviousGoesBackUpToThreeSecondsAndRestartsBeyond) {
    struct Case {
        std::chrono::microseconds position;
        QString engineCall;
        QString currentId;
    };
    // The limit is inclusive: at exactly 3000 ms the player goes from t1 back to t0, while at 3100
    // ms it seeks to the start of t1.
    for (const Case& c : {Case{3000ms, "previous", "t0"}, Case{3100ms, "seek 0ms", "t1"}}) {
        SCOPED_TRACE(c.engineCall.toStdString());
        engine = std::make_shared<FakeEngine>();
        if (notifier) notifier->dispose();
        make();
        play(makeTracks(3), 1);
        engine->positions.add({c.position, c.position, 180s});
        EXPECT_TRUE(run(notifier->previous()).ok());
        EXPECT_TRUE(engine->calls.contains(c.engineCall));
        EXPECT_EQ(notifier->state().currentTrack()->id, c.currentId);
    }
}

TEST_F(PlayerNotifierTransportTest, ThreeFailingFilesAreSkippedUntilTheQueueLengthThenPaused) {
    make();
    engine->failingIds = {"/music/t0.flac", "/music/t1.flac", "/music/t2.flac"};
    play(makeTracks(3));
    const auto& s = notifier->state();
    // The failures of t0 and t1 each cause a "next". The third failure equals the queue's length,
    // so the player pauses at index 2 instead of stepping on, which would go round for ever in a
    // looped queue.
    EXPECT_EQ(engine->calls.count("next"), 2);
    EXPECT_EQ(s.currentIndex(), 2);
    EXPECT_FALSE(s.isPlaying());
    const AppLocalizations& l10n = L10n::current();
    EXPECT_EQ(s.errorMessage(), l10n.errWithDetails(l10n.trackOpenFailed(), l10n.incomingSkipNotFound("t2.flac")))
        << "the message names the file and why it cannot play";
    EXPECT_EQ(engine->calls.last(), "pause");
}

// A track skipped because it cannot open is skipped with a message that names it and says why.
TEST_F(PlayerNotifierTransportTest, ASkippedTrackIsNamedWithItsReason) {
    // Hides the fixture's member of the same name, so the broken files lie apart from the
    // preferences file.
    QTemporaryDir dir;
    QFile empty(dir.filePath("empty.mp3"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile noise(dir.filePath("noise.flac"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    // One byte repeated 4096 times makes a file that exists and is not empty, but holds no audio.
    ASSERT_EQ(noise.write(QByteArray(4096, '\x5A')), 4096);
    noise.close();
    const AppLocalizations& l10n = L10n::current();
    // The third file, gone.mp3, is never created, which gives the "not found" reason.
    const struct Case {
        QString file;
        QString why;
    } cases[] = {{"empty.mp3", l10n.incomingSkipEmpty("empty.mp3")},
                 {"noise.flac", l10n.incomingSkipNotAudio("noise.flac")},
                 {"gone.mp3", l10n.incomingSkipNotFound("gone.mp3")}};
    for (const Case& c : cases) {
        engine = std::make_shared<FakeEngine>();
        if (notifier) notifier->dispose();
        make();
        Track bad = makeTrack(c.file);
        bad.filePath = dir.filePath(c.file);
        // The engine fails the same way in each round, so the differing reasons have to come from
        // the file itself.
        engine->failingIds = {bad.filePath};
        const auto& s = play({bad, makeTrack("good")});
        EXPECT_EQ(s.currentTrack()->id, "good") << c.file.toStdString();
        // The message about the skipped file must still stand once the good track has become
        // current.
        EXPECT_EQ(s.errorMessage(), l10n.errWithDetails(l10n.trackOpenFailed(), c.why));
    }
}

TEST_F(PlayerNotifierTransportTest, AnItemTheEngineWentPastIsToldAndNothingElseIsDone) {
    make();
    play(makeTracks(3));
    engine->calls.clear();
    engine->skipped.add(QStringLiteral("/music/t1.flac"));
    const AppLocalizations& l10n = L10n::current();
    EXPECT_EQ(notifier->state().errorMessage(),
              l10n.errWithDetails(l10n.trackOpenFailed(), l10n.incomingSkipNotFound("t1.flac")));
    // The engine has already moved past t1 by itself, so a "next" from the notifier would lose a
    // second track.
    EXPECT_TRUE(engine->calls.isEmpty()) << engine->calls.join(", ").toStdString();
}

TEST_F(PlayerNotifierTransportTest, AStartedTrackResetsTheErrorRunSoALaterFailureSkipsAgain) {
    make();
    engine->failingIds = {"/music/t0.flac", "/music/t1.flac", "/music/t3.flac"};
    play(makeTracks(5));
    EXPECT_EQ(notifier->state().currentIndex(), 2);  // t0 and t1 skipped, t2 plays
    EXPECT_TRUE(notifier->state().isPlaying());
    engine->finishItem();  // on to t3, which fails and is skipped as well
    // t4 is the one track after t3, so index 4 shows that t3 was skipped and the player did not
    // stop there.
    EXPECT_EQ(notifier->state().currentIndex(), 4);
}

TEST_F(PlayerNotifierTransportTest, StopAfterTrackPausesTheNextItemButAManualSkipDoesNot) {
    make();
    play(makeTracks(3));
    stopAfter = true;
    run(notifier->next());  // the user's skip plays the next track and keeps the setting
    EXPECT_EQ(notifier->state().currentIndex(), 1);
    EXPECT_TRUE(notifier->state().isPlaying());
    EXPECT_TRUE(stopAfter);

    engine->calls.clear();
    engine->finishItem();  // the media player moves on by itself
    EXPECT_EQ(notifier->state().currentIndex(), 2);
    EXPECT_FALSE(notifier->state().isPlaying());
    EXPECT_FALSE(stopAfter);
    // The engine is already in the next item when the notifier hears of it, so that item is paused
    // and taken back to its start.
    EXPECT_EQ(engine->calls, (QStringList{"pause", "seek 0ms"}));
}

// On the native path, and with the media player held at the track's end (what it is told while
// stop-after is on), the player pauses before stepping on: nothing of the next track is played.
TEST_F(PlayerNotifierTransportTest, StopAfterTrackStepsOnPausedOnTheNativePathAndWithTheEngineHeld) {
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native path" : "media player held at the end");
        engine = std::make_shared<FakeEngine>();
        if (notifier) notifier->dispose();
        // In both rounds the engine stays at the end of the item: on the native path because it
        // holds no queue, otherwise because it is told to hold. Moving on is left to the notifier.
        engine->mediaPlayerHoldsQueue = !native;
        engine->holdAtEnd = !native;
        make();
        play(makeTracks(3));
        stopAfter = true;
        engine->calls.clear();
        engine->finishItem();
        EXPECT_EQ(notifier->state().currentIndex(), 1);
        EXPECT_FALSE(notifier->state().isPlaying());
        EXPECT_FALSE(stopAfter);
        // The first "pause" comes before "next", which keeps the following track silent. The
        // second pause and the seek then leave that track waiting at its start.
        EXPECT_EQ(engine->calls, (QStringList{"pause", "next", "pause", "seek 0ms"}));
    }
}

TEST_F(PlayerNotifierTransportTest, LoopOneRestartsTheTrackOnTheNativePath) {
    // Without a queue in the media player, repeating the track is up to the notifier.
    engine->mediaPlayerHoldsQueue = false;
    make();
    play(makeTracks(2));
    EXPECT_TRUE(run(notifier->toggleLoop()).ok());
    EXPECT_EQ(notifier->state().loopMode(), PlayerLoopMode::one);
    engine->calls.clear();
    engine->finishItem();
    // The repeat is a seek and a "play" on the loaded item, with no new load and no step in the
    // queue.
    EXPECT_EQ(engine->calls, (QStringList{"seek 0ms", "play"}));
    EXPECT_EQ(notifier->state().currentIndex(), 0);
    EXPECT_TRUE(notifier->state().isPlaying());
}

TEST_F(PlayerNotifierTransportTest, NextAtTheLastTrackDoesNothing) {
    make();
    play(makeTracks(2), 1);
    engine->calls.clear();
    run(notifier->next());
    // Loop is off and there is no track after index 1, so the call must not reach the engine at
    // all.
    EXPECT_TRUE(engine->calls.isEmpty());
    EXPECT_FALSE(notifier->state().errorMessage());
}

TEST_F(PlayerNotifierTransportTest, TossShuffleNextAlwaysPicksTheOtherOfTwoTracks) {
    shuffleMode = ShuffleMode::toss;
    make();
    // Shuffle is turned on while the queue is empty, so play() already starts with it.
    run(notifier->toggleShuffle());
    play(makeTracks(2));
    // One lucky draw would prove little. A fair pick that could also return the current track
    // would pass all six rounds once in 64 runs. With two tracks, the other index is 1 - before.
    for (int i = 0; i < 6; ++i) {
        const auto before = notifier->state().currentIndex();
        run(notifier->next());
        EXPECT_EQ(notifier->state().currentIndex(), 1 - before);
    }
}

TEST_F(PlayerNotifierTransportTest, ResumeWithoutATrackAsksToChooseOne) {
    make();
    run(notifier->resume());
    // With nothing to resume, the user gets a message, which stays until clearError() takes it
    // away.
    EXPECT_EQ(notifier->state().errorMessage(), L10n::current().errChooseTrackFirst());
    notifier->clearError();
    EXPECT_FALSE(notifier->state().errorMessage());
}

TEST_F(PlayerNotifierTransportTest, AnAlarmPausesAndResumesUnlessTheUserPausedMeanwhile) {
    make();
    play(makeTracks(2));
    // The state is checked right after add(), so the pause has to take effect before that call
    // returns.
    alarm.add(true);
    EXPECT_FALSE(notifier->state().isPlaying());
    run(notifier->resume());  // held while the alarm rings
    EXPECT_FALSE(notifier->state().isPlaying());
    alarm.add(false);
    EXPECT_TRUE(notifier->state().isPlaying());

    alarm.add(true);
    // The alarm has already paused the player, yet this call still counts: it cancels the
    // automatic resume when the alarm ends.
    run(notifier->pause());
    alarm.add(false);
    EXPECT_FALSE(notifier->state().isPlaying());
}

TEST_F(PlayerNotifierTransportTest, ReturningFromAStationContinuesWhereTheLocalTrackWasLeft) {
    struct Case {
        std::chrono::microseconds leftAt;
        QString expectedLoad;
    };
    // A track left at 42 s is loaded again at 42000 ms, while one left at 4 s starts over at 0.
    for (const Case& c : {Case{42s, "load 1 @0 42000ms"}, Case{4s, "load 1 @0 0ms"}}) {
        engine = std::make_shared<FakeEngine>();
        if (notifier) notifier->dispose();
        make();
        const Track local = makeTrack("local");
        play({local});
        engine->positions.add({c.leftAt, c.leftAt, 180s});
        // The name given to makeTrack is all that sets this track apart as a station.
        play({makeTrack("radio_7")});
        play({local});
        EXPECT_EQ(engine->calls.last(2).first(), c.expectedLoad);
    }
}

TEST_F(PlayerNotifierTransportTest, AnEmptyQueueStopsAndKeepsTheErrorShown) {
    make();
    play(makeTracks(2));
    run(notifier->resume());
    engine->errors.add("boom");
    // Kept before the queue is emptied, to compare with the message shown afterwards.
    const auto error = notifier->state().errorMessage();
    ASSERT_TRUE(error);
    play({});
    EXPECT_EQ(engine->calls.last(), "stop");
    EXPECT_FALSE(notifier->state().currentTrack());
    EXPECT_TRUE(notifier->state().playlist().isEmpty());
    EXPECT_EQ(notifier->state().errorMessage(), error);
    // The saved list is overwritten as well, so a later restore does not bring the old tracks
    // back.
    EXPECT_EQ(preferences->getString("player_track_ids"), QString("[]"));
}

}  // namespace
}  // namespace player_testing
