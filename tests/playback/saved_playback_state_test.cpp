/*
 * Checks what the player takes over from its preferences when it is created and what it saves
 * while playing. A test fills the preferences, and the track library where a queue is restored,
 * before it creates the notifier, because the restore starts with the creation. Results are read
 * from the notifier's state, the fake engine's call list and the preferences themselves. Saved
 * stations are handed to a fake radio access, and delays pass by advancing the clock by hand.
 */
#include "player_notifier_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace player_testing {
namespace {

using namespace std::chrono_literals;

// The prefix in played tells which way a station was started: from its stored text or by a catalog
// lookup.
class FakeRadio final : public PlayerRadioAccess {
public:
    QStringList played;
    int catalogMisses = 0;
    // Text that is not a JSON object gives no id at all, while an object without a textual id
    // gives an empty one.
    std::optional<QString> stationIdOfJson(const QString& json) override {
        const auto doc = QJsonDocument::fromJson(json.toUtf8());
        if (!doc.isObject()) return std::nullopt;
        return doc.object().value("id").toString();
    }
    QCoro::Task<bool> playStationJson(QString json) override {
        played << QStringLiteral("stored ") + json;
        co_return true;
    }
    QCoro::Task<bool> playStationForTrackId(QString trackId) override {
        // Each miss uses up one of the count and leaves no trace in played; 2 means that the third
        // lookup succeeds.
        if (catalogMisses > 0) {
            --catalogMisses;
            co_return false;
        }
        played << QStringLiteral("catalog ") + trackId;
        co_return true;
    }
};

class SavedPlaybackStateTest : public PlayerNotifierFixture {
protected:
    // Passes on the engine, preferences and clock but not the fixture's library, so it suits
    // restoring stations, not tracks.
    void makeWithRadio(std::shared_ptr<PlayerRadioAccess> radio) {
        PlayerNotifierDependencies deps;
        deps.engine = engine;
        deps.preferences = preferences;
        deps.clock = &clock;
        deps.radio = std::move(radio);
        notifier = PlayerNotifier::create(std::move(deps));
    }
};

TEST_F(SavedPlaybackStateTest, VolumeMigrationMovesOnlyTheEarlierDefault) {
    struct Case {
        std::optional<double> stored;
        bool migrated;
        double expected;
    };
    // Without the migration mark 0.7 counts as the earlier default and becomes 1.0, while 0.5 is a
    // user's choice and stays. With the mark 0.7 is a choice too. A missing volume gives 1.0, and
    // 1.7 is limited to 1.0.
    for (const Case& c : {Case{0.7, false, 1.0}, Case{0.5, false, 0.5}, Case{0.7, true, 0.7},
                          Case{{}, false, 1.0}, Case{1.7, true, 1.0}}) {
        // Each case gets its own folder and engine, since the mark written by one case would
        // change the outcome of the next.
        QTemporaryDir folder;
        preferences = PreferencesStore::load(folder.filePath("p.json"));
        if (c.stored) preferences->setDouble("player_volume", *c.stored);
        if (c.migrated) preferences->setBool("player_full_volume_default_migrated_v1", true);
        engine = std::make_shared<FakeEngine>();
        if (notifier) notifier->dispose();
        make();
        EXPECT_DOUBLE_EQ(notifier->state().volume(), c.expected);
        EXPECT_DOUBLE_EQ(engine->currentVolume, c.expected);
        EXPECT_EQ(preferences->getBool("player_full_volume_default_migrated_v1"), true);
        // With the mark already set, the stored number is left unchecked: for 1.7 it is the
        // limited value in the state and the engine that counts.
        if (!c.migrated) {
            EXPECT_EQ(preferences->getDouble("player_volume"), c.expected);
        }
    }
}

TEST_F(SavedPlaybackStateTest, SettingsAreClampedAndUnknownLoopModesReadAsOff) {
    // Both numbers lie outside their ranges: speed 9 comes down to 3 and balance -20 comes up to
    // -6. The engine must get the limited balance as well, not just the state.
    preferences->setDouble("player_speed", 9);
    preferences->setDouble("player_stereo_balance_db", -20);
    preferences->setString("player_loop_mode", "sometimes");
    preferences->setBool("player_shuffle", true);
    preferences->setBool("player_float_output", true);
    make();
    const auto& s = notifier->state();
    EXPECT_EQ(s.playbackSpeed(), 3.0);
    EXPECT_EQ(s.stereoBalanceDb(), -6.0);
    EXPECT_EQ(s.loopMode(), PlayerLoopMode::off);
    EXPECT_TRUE(s.isShuffleEnabled());
    // A saved float output does not survive the start; the preference itself is switched back to
    // false.
    EXPECT_EQ(preferences->getBool("player_float_output"), false);
    EXPECT_TRUE(engine->calls.contains("balance -6"));
}

TEST_F(SavedPlaybackStateTest, AQueueWithAMissingMiddleTrackRestoresTheRest) {
    library["a"] = makeTrack("a", 300);
    library["c"] = makeTrack("c", 300);
    preferences->setString("player_track_ids", R"(["a","b","c"])");
    // Track b has no entry in the library. Once it is dropped, the saved index 1 points at c in
    // the shortened queue, so c becomes the current track.
    preferences->setInt("player_current_index", 1);
    preferences->setString("player_current_track_id", "b");
    // The saved 400 s exceed the 300 s of c, so the load is expected at 300000 ms.
    preferences->setInt("player_last_position", 400000);
    make();
    const auto& s = notifier->state();
    EXPECT_EQ(idsOf(s.playlist()), (QStringList{"a", "c"}));
    EXPECT_EQ(s.currentIndex(), 1);
    EXPECT_EQ(s.currentTrack()->id, "c");
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(engine->calls.filter("load"), (QStringList{"load 2 @1 300000ms"}));
}

TEST_F(SavedPlaybackStateTest, TheSavedCurrentIdWinsOverTheIndexAndZeroLengthTracksStartAtZero) {
    library["a"] = makeTrack("a", 0);
    library["c"] = makeTrack("c", 0);
    preferences->setString("player_track_ids", R"(["a","c"])");
    // Index and id disagree here: the index means c, the id means a, and a is expected at position
    // 0 of the queue.
    preferences->setInt("player_current_index", 1);
    preferences->setString("player_current_track_id", "a");
    preferences->setInt("player_last_position", 5000);
    preferences->setBool("play_on_launch", true);
    make();
    EXPECT_EQ(notifier->state().currentTrack()->id, "a");
    // A length of zero limits the saved 5000 ms to 0. Taking the last two calls together also
    // proves that play follows the load.
    EXPECT_EQ(engine->calls.last(2), (QStringList{"load 2 @0 0ms", "play"}));
    EXPECT_TRUE(notifier->state().isPlaying());
}

TEST_F(SavedPlaybackStateTest, AStationResumesOnlyWithPlayOnLaunch) {
    for (const bool playOnLaunch : {false, true}) {
        QTemporaryDir folder;
        preferences = PreferencesStore::load(folder.filePath("p.json"));
        preferences->setString("player_track_ids", R"(["radio_42"])");
        preferences->setInt("player_current_index", 0);
        // The stored id 42 matches the queue's radio_42, so the station starts from this text
        // without a catalog lookup.
        preferences->setString("last_radio_station", R"({"id":"42","name":"Wave"})");
        preferences->setBool("play_on_launch", playOnLaunch);
        engine = std::make_shared<FakeEngine>();
        if (notifier) notifier->dispose();
        auto radio = std::make_shared<FakeRadio>();
        makeWithRadio(radio);
        // The station's id is not turned into a queue entry, whether or not it is played.
        EXPECT_TRUE(notifier->state().playlist().isEmpty());
        EXPECT_EQ(radio->played.size(), playOnLaunch ? 1 : 0);
        if (playOnLaunch) {
            EXPECT_TRUE(radio->played.first().startsWith("stored "));
        }
    }
}

TEST_F(SavedPlaybackStateTest, ADifferentStoredStationIsLookedUpInTheCatalogEveryHalfSecond) {
    preferences->setString("player_track_ids", R"(["radio_42"])");
    preferences->setInt("player_current_index", 0);
    // Station 7 is not the radio_42 of the queue, so its stored text must not be played and the
    // catalog is asked instead.
    preferences->setString("last_radio_station", R"({"id":"7"})");
    preferences->setBool("play_on_launch", true);
    auto radio = std::make_shared<FakeRadio>();
    radio->catalogMisses = 2;
    makeWithRadio(radio);
    EXPECT_TRUE(radio->played.isEmpty());
    // The lookups at 0 and 500 ms miss and the one at 1000 ms succeeds: 499 + 501 ms reaches it
    // exactly.
    clock.advance(499ms);
    EXPECT_TRUE(radio->played.isEmpty());
    clock.advance(501ms);
    EXPECT_EQ(radio->played, (QStringList{"catalog radio_42"}));
}

TEST_F(SavedPlaybackStateTest, ATrackChangeSavesAtOnceAndThePositionFiveSecondsAfterTheLastEvent) {
    make();
    play(makeTracks(3));
    engine->positions.add({12s, 12s, 180s});
    engine->finishItem();  // the media player moves to t1
    EXPECT_EQ(preferences->getInt("player_current_index"), 1);
    EXPECT_EQ(preferences->getString("player_current_track_id"), QString("t1"));
    // The 12 s belonged to t0; saving them with t1 would resume the new track in the wrong place.
    EXPECT_EQ(preferences->getInt("player_last_position"), 0);

    engine->positions.add({7s, 7s, 180s});
    clock.advance(4s);
    engine->positions.add({8s, 8s, 180s});  // re-arms the save
    // The event at 7 s alone would have been saved 5 s after it. The one 4 s later restarts the
    // wait, so nothing is written until 9 s after the first, and then it is 8000 ms.
    clock.advance(4999ms);
    EXPECT_EQ(preferences->getInt("player_last_position"), 0);
    clock.advance(1ms);
    EXPECT_EQ(preferences->getInt("player_last_position"), 8000);
}

TEST_F(SavedPlaybackStateTest, OperationsDuringTheRestoreActOnTheRestoredQueue) {
    library["a"] = makeTrack("a");
    library["b"] = makeTrack("b");
    preferences->setString("player_track_ids", R"(["a","b"])");
    preferences->setInt("player_current_index", 0);
    auto gate = std::make_shared<Gate>();
    // The gate holds the engine's load open, which keeps the restore unfinished while next is
    // called.
    engine->loadGate = gate;
    make();
    auto next = notifier->next();
    EXPECT_TRUE(engine->calls.filter("next").isEmpty());
    // Removed before opening so that later loads do not wait on it; the local pointer keeps the
    // gate alive.
    engine->loadGate.reset();
    gate->open();
    run(std::move(next));
    // Had next run on the still empty queue, a would have stayed current.
    EXPECT_EQ(notifier->state().currentTrack()->id, "b");
}

}  // namespace
}  // namespace player_testing
