#include "player_notifier_fixture.h"

namespace player_testing {
namespace {

using namespace std::chrono_literals;

class PlayerNotifierCrossfadeTest : public PlayerNotifierFixture {
protected:
    void startNearTheEnd() {
        make();
        play(makeTracks(2));
        crossfadeSeconds = 5;
        engine->volumeSteps.clear();
        engine->positions.add({175100ms, 175100ms, 180s});
        ASSERT_TRUE(notifier->crossfading());
    }
};

TEST_F(PlayerNotifierCrossfadeTest, FadesOutSwitchesAndFadesBackIn) {
    startNearTheEnd();
    clock.advance(4950ms);
    ASSERT_EQ(engine->volumeSteps.size(), 99u);
    EXPECT_NEAR(engine->volumeSteps[0], 0.99, 1e-9);
    EXPECT_NEAR(engine->volumeSteps[98], 0.01, 1e-9);
    EXPECT_EQ(notifier->state().volume(), 1.0);  // the state keeps the user's volume
    clock.advance(50ms);
    EXPECT_EQ(notifier->state().currentIndex(), 1);
    EXPECT_EQ(notifier->state().currentTrack()->id, "t1");
    EXPECT_TRUE(engine->calls.contains("index 1"));
    clock.advance(1000ms);
    EXPECT_FALSE(notifier->crossfading());
    EXPECT_EQ(engine->currentVolume, 1.0);
    EXPECT_NEAR(engine->volumeSteps[101], 0.05, 1e-9);  // after the last fade-out step and the switch's 0
    const auto steps = engine->volumeSteps.size();
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(engine->volumeSteps.size(), steps);  // nothing runs on after the fade
}

TEST_F(PlayerNotifierCrossfadeTest, APauseOrTheSettingTurnedOffEndsTheFadeWithTheVolumeBack) {
    startNearTheEnd();
    clock.advance(1000ms);
    run(notifier->pause());
    EXPECT_FALSE(notifier->crossfading());
    EXPECT_EQ(engine->currentVolume, 1.0);

    run(notifier->resume());
    engine->positions.add({176s, 176s, 180s});
    ASSERT_TRUE(notifier->crossfading());
    clock.advance(500ms);
    crossfadeSeconds = 0;
    clock.advance(50ms);
    EXPECT_FALSE(notifier->crossfading());
    EXPECT_EQ(engine->currentVolume, 1.0);
}

TEST_F(PlayerNotifierCrossfadeTest, NoFadeOnTheLastTrackOrWhenOff) {
    make();
    play(makeTracks(2), 1);
    crossfadeSeconds = 5;
    engine->positions.add({178s, 178s, 180s});
    EXPECT_FALSE(notifier->crossfading());
    play(makeTracks(2), 0);
    crossfadeSeconds = 0;
    engine->positions.add({178s, 178s, 180s});
    EXPECT_FALSE(notifier->crossfading());
}

// With stop after track on, the faded track must end in a paused next item with the volume back
// and the setting off, on the native path too, where no index change ends the fade for us.
TEST_F(PlayerNotifierCrossfadeTest, StopAfterTrackEndsTheFadeAndLeavesTheNextPlayAudible) {
    for (const bool mediaPlayerHoldsQueue : {false, true}) {
        SCOPED_TRACE(mediaPlayerHoldsQueue);
        engine = std::make_shared<FakeEngine>();
        engine->mediaPlayerHoldsQueue = mediaPlayerHoldsQueue;
        if (notifier) notifier->dispose();
        crossfadeSeconds = 0;
        startNearTheEnd();
        stopAfter = true;
        clock.advance(4900ms);
        if (!mediaPlayerHoldsQueue) engine->finishItem();  // completion while fading is left to the fade
        clock.advance(100ms);
        const auto& s = notifier->state();
        EXPECT_FALSE(notifier->crossfading());
        EXPECT_FALSE(stopAfter);
        EXPECT_EQ(s.currentIndex(), 1);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_FALSE(engine->playing);
        EXPECT_EQ(engine->currentVolume, 1.0);

        run(notifier->resume());
        EXPECT_TRUE(engine->playing);
        EXPECT_EQ(engine->currentVolume, 1.0);
        EXPECT_FALSE(notifier->crossfading());
    }
}

}  // namespace
}  // namespace player_testing
