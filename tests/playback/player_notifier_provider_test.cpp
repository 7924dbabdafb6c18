/*
 * Runs the player as the provider container builds it instead of through the fixture's make().
 * Preferences, track box, engine and clock are overridden with test objects, while
 * stop-after-current and the shuffle mode are set through their own providers. A single player
 * goes through restoring a saved queue, stopping at a track's end and a shuffled step, so each
 * part starts from the state the one before it left.
 */
#include "app/features/library/presentation/providers/library_track_lookup.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/support/box_test_support.h"
#include "player_notifier_fixture.h"

namespace player_testing {
namespace {

class PlayerNotifierProviderTest : public PlayerNotifierFixture {};

TEST_F(PlayerNotifierProviderTest, ThePlayerRestoresFromTheTrackBoxAndReadsTheSideSettings) {
    store::RecordStore records(dir.filePath("boxes"));
    torvelina::testing::registerApplicationAdapters(records);
    auto opened = records.openBox("tracks");
    ASSERT_TRUE(opened.ok());
    auto tracks = std::make_shared<store::Box<library::TrackModel>>(opened.value());
    ASSERT_TRUE(tracks->put("/music/a.flac", torvelina::testing::sampleTrackModel("/music/a.flac")).ok());
    // Index 1 points at a.flac in this saved list. The box has no record of gone.flac, so the
    // restore drops it and a.flac remains as the single, current item.
    preferences->setString("player_track_ids", R"(["/music/gone.flac","/music/a.flac"])");
    preferences->setInt("player_current_index", 1);

    ProviderContainer container({
        sharedPreferencesProvider.overrideWithValue(preferences),
        library::trackBoxProvider.overrideWithValue(tracks),
        playerTrackLookupProvider.overrideWith(library::trackLookupFromBox),
        playerEngineProvider.overrideWithValue(engine),
        playerClockProvider.overrideWithValue(&clock),
    });
    auto& player = container.notifier(playerProvider);
    run(player.restored());
    EXPECT_EQ(idsOf(container.read(playerProvider).playlist()), QStringList{"/music/a.flac"});
    EXPECT_EQ(container.read(playerProvider).currentTrack()->title, "Song");

    run(player.setPlaylist(makeTracks(3)));
    EXPECT_TRUE(container.read(playerProvider).isPlaying());

    engine->calls.clear();
    container.notifier(stopAfterCurrentProvider).set(true);
    EXPECT_TRUE(engine->holdAtEnd);  // the engine stays at the track's end instead of moving on
    engine->finishItem();
    EXPECT_EQ(container.read(playerProvider).currentIndex(), 1);
    EXPECT_FALSE(container.read(playerProvider).isPlaying());
    EXPECT_FALSE(container.read(stopAfterCurrentProvider));
    EXPECT_FALSE(engine->holdAtEnd);
    // The calls were cleared after setPlaylist, so a "play" in the list could only come from
    // stepping on at the track's end.
    EXPECT_FALSE(engine->calls.contains(QStringLiteral("play"))) << engine->calls.join(", ").toStdString();

    container.notifier(shuffleModeProvider).setMode(ShuffleMode::toss);
    run(player.toggleShuffle());
    run(player.next());
    // The toss may land on either of the other two tracks, so the test just rules out staying at
    // 1.
    EXPECT_NE(container.read(playerProvider).currentIndex(), 1);
}

}  // namespace
}  // namespace player_testing
