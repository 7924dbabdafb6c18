// The station supervision inside the player notifier: the reserve wait before a warmed station,
// the failure text and dossier of a station that does not open, the stall reaction and a pause
// ending the supervision,
// fallback addresses reaching the queue, and the end of a stream that has sounded.
#include "player_notifier_fixture.h"

namespace player_testing {
namespace {

using namespace std::chrono_literals;

// The http address marks this track as a station, and the id radio_5 is the one the fallback test
// names when it adds addresses.
Track stationTrack() {
    Track track;
    track.id = QStringLiteral("radio_5");
    track.title = QStringLiteral("Station");
    track.filePath = QStringLiteral("http://radio.test/live");
    return track;
}

class RadioPlayerNotifierTest : public PlayerNotifierFixture {
protected:
    void TearDown() override {
        // The fixture is torn down first; the clock then runs ten minutes, longer than the waits
        // in these tests, so leftover timers run out instead of staying pending.
        PlayerNotifierFixture::TearDown();
        clock.advance(10min);
    }
};

TEST_F(RadioPlayerNotifierTest, AWarmedStationWaitsForTheNativeEnginesReserve) {
    make();
    engine->liveBuffered = 20s;
    // The task is held, not run to its end, because it cannot finish until 60 s of reserve are
    // there and the test looks at the state during that wait.
    auto started = notifier->setPlaylist({stationTrack()}, 0, 60s);
    clock.advance(10s);
    EXPECT_FALSE(engine->calls.contains("play"));
    EXPECT_TRUE(notifier->state().isRadioBuffering());
    engine->liveBuffered = 61s;
    // The reserve is polled, so 61 s of it is noticed only when the clock moves on by one 250 ms
    // step.
    clock.advance(250ms);
    run(std::move(started));
    EXPECT_TRUE(engine->calls.contains("play"));
}

TEST_F(RadioPlayerNotifierTest, AStationThatDoesNotOpenShowsTheStationTextAndIsRecorded) {
    make();
    dossier->begin(stationTrack().filePath);
    engine->radioFailure = QStringLiteral("Станция не ответила за 12 с.");
    play({stationTrack()});
    ASSERT_TRUE(notifier->state().errorMessage());
    // The engine's own text is not shown: its "did not answer" wording is turned into the
    // localized no-answer reason inside the station message.
    EXPECT_EQ(*notifier->state().errorMessage(),
              L10n::current().errStationNotOpened(L10n::current().stationReasonNoAnswer()));
    const auto records = dossier->recordsOf(stationTrack().filePath);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_FALSE(records.last().played);
    dossier->end(stationTrack().filePath);
}

TEST_F(RadioPlayerNotifierTest, AStationThatStallsIsReconnectedAfter6sUnlessPaused) {
    make();
    play({stationTrack()});  // the fake engine sounds at once
    // Drops the calls of the first load, so that a "radio " entry from here on can only be a
    // reconnect.
    engine->calls.clear();
    engine->states.add({true, EngineTransportStage::buffering});
    clock.advance(5999ms);
    EXPECT_TRUE(engine->calls.filter("radio ").isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(engine->calls.filter("radio ").size(), 1);
    EXPECT_EQ(notifier->state().radioReconnectAttempt(), 1);

    // The second half repeats the stall but pauses inside it. 30 s is five times the 6 s limit, so
    // a stall timer that outlived the pause would show as a load.
    play({stationTrack()});
    engine->states.add({true, EngineTransportStage::buffering});
    run(notifier->pause());
    engine->calls.clear();
    clock.advance(30s);
    EXPECT_TRUE(engine->calls.filter("radio ").isEmpty());
    EXPECT_EQ(notifier->state().radioReconnectAttempt(), 0);
}

TEST_F(RadioPlayerNotifierTest, FallbackAddressesReachTheCurrentTrackAndTheQueue) {
    make();
    play({stationTrack()});
    // The address is trimmed on the way in. The state keeps the track both as the current one and
    // as a queue entry, and the two copies have to agree.
    notifier->addRadioFallbackCandidates(QStringLiteral("radio_5"),
                                         {QStringLiteral(" https://spare.test/a ")});
    EXPECT_EQ(notifier->state().currentTrack()->adaptiveFallbackPaths, QStringList{"https://spare.test/a"});
    EXPECT_EQ(notifier->state().playlist().at(0).adaptiveFallbackPaths, QStringList{"https://spare.test/a"});
}

TEST_F(RadioPlayerNotifierTest, TheEndOfAStreamThatSoundedReconnectsFromTheNextAddress) {
    make();
    Track station = stationTrack();
    station.adaptiveFallbackPaths = {QStringLiteral("http://spare.test/b")};
    play({station});
    engine->states.add({true, EngineTransportStage::ready});
    engine->calls.clear();
    engine->states.add({false, EngineTransportStage::completed});
    EXPECT_EQ(engine->calls.filter("radio ").size(), 1);
    // Addresses are numbered from 0, the station's own. The break happened on 0, so the reconnect
    // asks for 1, the spare.
    EXPECT_TRUE(engine->calls.filter("radio ").at(0).endsWith(" from 1"));
    EXPECT_EQ(notifier->state().radioReconnectAttempt(), 1);
    EXPECT_FALSE(notifier->state().isReconnecting());  // the fake engine sounds again at once
}

}  // namespace
}  // namespace player_testing
