/*
 * Checks how the playback settings are read from a preferences store and written back, first with
 * notifiers built straight on the store and then through a provider container. SetUp loads a store
 * from a JSON path in the test's own temporary folder, so nothing stored by one test reaches
 * another. The tests write raw keys before a notifier is built and read them after a setter has
 * run, which pins the stored names as well as the published state.
 */
#include "app/features/playback/presentation/providers/playback_settings_providers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::playback {
namespace {

class PlaybackSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { preferences = PreferencesStore::load(dir.filePath("prefs.json")); }
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences;
};

TEST_F(PlaybackSettingsTest, StoredNamesReadBackAndAnythingElseGivesTheDefault) {
    struct Case {
        std::optional<QString> shuffle;
        ShuffleMode mode;
        std::optional<QString> ring;
        PlayerButtonRing expectedRing;
    };
    // Names match by exact case: "Toss" falls back to deck, as a missing name does. A missing ring
    // name gives gear.
    for (const Case& c : {Case{"toss", ShuffleMode::toss, "vinyl", PlayerButtonRing::vinyl},
                          Case{"Toss", ShuffleMode::deck, "none", PlayerButtonRing::none},
                          Case{{}, ShuffleMode::deck, "", PlayerButtonRing::gear},
                          Case{"deck", ShuffleMode::deck, {}, PlayerButtonRing::gear}}) {
        // The store outlives a round, so a case without a value has to remove the key or it would
        // read the name left by the case before.
        preferences->remove("shuffle_mode");
        preferences->remove("player_button_ring");
        if (c.shuffle) preferences->setString("shuffle_mode", *c.shuffle);
        if (c.ring) preferences->setString("player_button_ring", *c.ring);
        EXPECT_EQ(ShuffleModeNotifier(preferences).state(), c.mode);
        EXPECT_EQ(ButtonRingNotifier(preferences).state(), c.expectedRing);
    }
}

TEST_F(PlaybackSettingsTest, ChangesArePublishedAndStoredAtOnce) {
    preferences->setInt("crossfade_duration", 6);
    CrossfadeNotifier crossfade(preferences);
    EXPECT_EQ(crossfade.state().seconds, 6);
    EXPECT_TRUE(crossfade.setDuration(0));
    EXPECT_EQ(crossfade.state().seconds, 0);
    EXPECT_EQ(preferences->getInt("crossfade_duration"), 0);

    ShuffleModeNotifier shuffle(preferences);
    shuffle.setMode(ShuffleMode::toss);
    EXPECT_EQ(preferences->getString("shuffle_mode"), QString("toss"));
    ButtonRingNotifier ring(preferences);
    ring.setRing(PlayerButtonRing::none);
    EXPECT_EQ(preferences->getString("player_button_ring"), QString("none"));
    // A second load from the same path must show the ring too, so the value has to be in the file
    // and not just in the first store's memory.
    EXPECT_EQ(PreferencesStore::load(preferences->filePath())->getString("player_button_ring"),
              QString("none"));
}

TEST_F(PlaybackSettingsTest, ProvidersReadTheStoreHandedOverAndStopAfterStartsOff) {
    preferences->setString("shuffle_mode", "toss");
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(preferences)});
    EXPECT_EQ(container.read(shuffleModeProvider), ShuffleMode::toss);
    // This test stores no crossfade, so the 0 seconds is the default.
    EXPECT_EQ(container.read(crossfadeProvider).seconds, 0);
    EXPECT_FALSE(container.read(stopAfterCurrentProvider));
    container.notifier(stopAfterCurrentProvider).set(true);
    EXPECT_TRUE(container.read(stopAfterCurrentProvider));
    container.notifier(crossfadeProvider).setDuration(4);
    EXPECT_EQ(container.read(crossfadeProvider).seconds, 4);
}

}  // namespace
}  // namespace torvelina::playback
