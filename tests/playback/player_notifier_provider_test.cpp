#include "app/features/player/presentation/providers/player_providers.h"
#include "player_notifier_fixture.h"

namespace player_testing {
namespace {

class PlayerNotifierProviderTest : public PlayerNotifierFixture {};

TEST_F(PlayerNotifierProviderTest, ThePlayerReadsTheSideSettingsOfItsContainer) {
    library["a"] = makeTrack("a");
    ProviderContainer container({
        playerPreferencesProvider.overrideWithValue(preferences),
        playerEngineProvider.overrideWithValue(engine),
        playerTrackLookupProvider.overrideWithValue([this](const QString& id) -> std::optional<Track> {
            if (!library.contains(id)) return std::nullopt;
            return library.value(id);
        }),
        playerClockProvider.overrideWithValue(&clock),
    });
    auto& player = container.notifier(playerProvider);
    run(player.setPlaylist(makeTracks(3)));
    EXPECT_TRUE(container.read(playerProvider).isPlaying());

    container.notifier(stopAfterCurrentProvider).set(true);
    engine->finishItem();
    EXPECT_EQ(container.read(playerProvider).currentIndex(), 1);
    EXPECT_FALSE(container.read(playerProvider).isPlaying());
    EXPECT_FALSE(container.read(stopAfterCurrentProvider));

    container.notifier(shuffleModeProvider).setMode(ShuffleMode::toss);
    run(player.toggleShuffle());
    run(player.next());
    EXPECT_NE(container.read(playerProvider).currentIndex(), 1);
}

}  // namespace
}  // namespace player_testing
