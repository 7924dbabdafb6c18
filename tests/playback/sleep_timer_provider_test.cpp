// The sleep timer, the volume schedule and the hearing contour switch reach the player through
// their providers.
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/support/box_test_support.h"
#include "player_notifier_fixture.h"

namespace player_testing {
namespace {

using namespace std::chrono_literals;

// Drives playback providers through a ProviderContainer whose engine, clock, preferences and track
// box are replaced by the fixture's own. A test builds the container from overrides(), gives the
// player a playlist where it needs sound, acts on one notifier, and then checks the effect on the
// engine, in another provider or in the stored preferences. Time moves only by advancing the
// shared clock.
class PlaybackTimerProviderTest : public PlayerNotifierFixture {
protected:
    // The container is a local of the test body, so it is already destroyed when the clock moves
    // on here.
    void TearDown() override { clock.advance(10min); }

    // A member, so that the store behind the track box outlives the container made in the test
    // body.
    std::unique_ptr<store::RecordStore> records;

    // Call it once per test: a second call replaces the record store that the first call's box was
    // opened from. The time of day is fixed at 12:30, so the slot in force does not depend on when
    // the test runs.
    std::vector<Override> overrides() {
        records = std::make_unique<store::RecordStore>(dir.filePath("boxes"));
        torvelina::testing::registerApplicationAdapters(*records);
        auto opened = records->openBox("tracks");
        EXPECT_TRUE(opened.ok());
        auto tracks = std::make_shared<store::Box<library::TrackModel>>(opened.value());
        return {sharedPreferencesProvider.overrideWithValue(preferences),
                library::trackBoxProvider.overrideWithValue(tracks),
                playerEngineProvider.overrideWithValue(engine), playerClockProvider.overrideWithValue(&clock),
                volumeScheduleNowProvider.overrideWithValue(
                    std::function<QTime()>([] { return QTime(12, 30); }))};
    }
};

TEST_F(PlaybackTimerProviderTest, TheSleepTimerPausesThePlayerOnce) {
    ProviderContainer container(overrides());
    run(container.notifier(playerProvider).setPlaylist(makeTracks(2)));
    container.notifier(sleepTimerProvider).setTimer(1);
    // The timer is set to 1 minute: at 59 s the player must still play, and the 60th second must
    // pause it.
    clock.advance(59s);
    EXPECT_TRUE(container.read(playerProvider).isPlaying());
    clock.advance(1s);
    EXPECT_FALSE(container.read(playerProvider).isPlaying());
    EXPECT_EQ(engine->calls.filter("pause").size(), 1);
    EXPECT_FALSE(container.read(sleepTimerProvider).remaining);
}

TEST_F(PlaybackTimerProviderTest, TheVolumeScheduleSetsThePlayersVolumeAndIsStored) {
    ProviderContainer container(overrides());
    run(container.notifier(playerProvider).setPlaylist(makeTracks(1)));
    container.notifier(volumeScheduleProvider).toggle();
    EXPECT_EQ(engine->currentVolume, 0.7);  // 12:30 lies in the day slot
    EXPECT_EQ(container.read(volumeScheduleProvider).activeSlotIndex, 1);
    // Read back through the schedule's own parser, so the check does not hang on the exact text.
    const auto stored = preferences->getString(VolumeScheduleNotifier::kPreferenceKey);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(VolumeScheduleState::fromJsonText(*stored).enabled);
}

TEST_F(PlaybackTimerProviderTest, TheContourSwitchIsStoredAndPublished) {
    ProviderContainer container(overrides());
    EXPECT_FALSE(container.read(dirizEraContourEnabledProvider));
    run(container.notifier(playerProvider).setDirizEraContourEnabled(true));
    EXPECT_TRUE(container.read(dirizEraContourEnabledProvider));
    EXPECT_EQ(preferences->getBool(HearingContourSwitch::kPreferenceKey), true);
}

}  // namespace
}  // namespace player_testing
