// Stations against an ICY server on 127.0.0.1: the engine's decoder thread reads the stream for
// real; playback and every wait of the station code run on a hand-driven clock.
#include "radio_station_rig.h"
#include "radio_test_support.h"
#include "task_probe.h"

#include "app/core/localization/l10n.h"
#include "app/features/playback/presentation/providers/radio_playback_supervisor.h"
#include "engine_fixtures.h"
#include "icy_test_server.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace playback_testing {
namespace {

using namespace std::chrono_literals;
using engine::test::IcyReply;
using engine::test::IcyTestServer;

// About ten seconds of a 440 Hz tone as MP3.
std::string stationAudio() {
    std::ifstream file(engine::test::fixturePath("tone_44100.mp3"), std::ios::binary);
    const std::string once{std::istreambuf_iterator<char>(file), {}};
    std::string body;
    // MP3 is a sequence of separate frames, so copies of the file laid end to end decode as one
    // longer stream.
    for (int i = 0; i < 5; ++i) body += once;
    return body;
}

// The flag chooses how the audio ends. A held line stops one byte short of the body, so the client
// sees no end and the rig reports buffering; a cut line closes after the last byte, so the rig
// reports idle once the reserve is played.
IcyReply station(const std::string& name, bool holdLineAtEnd) {
    IcyReply reply;
    reply.body = stationAudio();
    reply.headers = {{"icy-name", name}, {"icy-br", "192"}};
    reply.metaIntervalBytes = 8192;
    reply.titles = {"Morning show"};
    if (holdLineAtEnd)
        reply.stallAfterBytes = reply.body.size() - 1;
    else
        reply.cutAfterBytes = reply.body.size();
    return reply;
}

// An address that answers, but with no stream behind it.
IcyReply deadAddress() {
    IcyReply reply;
    reply.statusCode = 404;
    return reply;
}

// Joins the real loader and supervisor to the rig on one clock, with both writing to one journal.
// The clock and the station are declared before the objects that keep references to them. Station
// and loader need each other, so the station gets its loader in the constructor body.
struct ServerRig {
    ManualClock clock;
    RadioStationRig station{clock};
    playback::RadioAirtimePriority airtime;
    QStringList journal;
    RadioLoader loader{station, clock, airtime, [this](const QString& l) { journal << l; }};
    FakeRadioHost host;
    playback::RadioPlayDossier dossier{clock};
    RadioPlaybackSupervisor supervisor{host, station, clock, dossier,
                                       [this](const QString& l) { journal << l; }};

    // Empty until the first step, so the first engine state always differs from it and is
    // published.
    std::optional<audio::EngineTransportState> lastState;

    ServerRig() { station.setLoader(&loader); }
    ~ServerRig() {
        // The supervision is shut down before the clock moves, so the timers that come due in that
        // minute cannot start another reconnect.
        supervisor.dispose();
        clock.advance(1min);
    }

    // Moves the clock on in 50 ms steps, telling the supervision each engine state, until
    // `done` holds. While a connection is being opened the clock stands still: the network
    // answers in real time. Bounded by real time so a broken stream cannot hang the test.
    template <class Done>
    bool runUntil(Done done, std::chrono::milliseconds manualLimit = 90s) {
        const auto realLimit = std::chrono::steady_clock::now() + 20s;
        for (auto spent = 0ms; spent < manualLimit;) {
            // Checked before the clock moves, so on success the clock still shows the moment at
            // which the condition was first seen. The stall test measures its six seconds from
            // there.
            if (done()) return true;
            if (std::chrono::steady_clock::now() > realLimit) return false;
            // Gives the decoder thread real time to read. Each 50 ms of clock time costs at least
            // 2 ms, so the default 90 s takes 1800 steps and at least 3.6 s.
            std::this_thread::sleep_for(2ms);
            QCoreApplication::processEvents();
            const auto state = station.transport();
            if (state != lastState) supervisor.watchRadioStreamHealth(state);  // published on change
            lastState = state;
            // Skips the step count too, so a connection that never opens is ended by the real-time
            // limit alone.
            if (station.connecting()) continue;
            clock.advance(50ms);
            spent += 50ms;
        }
        // The last step may have made the condition true, so it is asked once more.
        return done();
    }
};

TEST(RadioStationServer, ADeadFirstAddressFallsBackToTheWorkingOne) {
    IcyTestServer dead({deadAddress()});
    IcyTestServer server({station("Fallback FM", true)});
    ServerRig rig;
    const QString spare = QString::fromStdString(server.url());
    auto load = probe(
        rig.loader.loadRadioWithMetadata(StationAddresses{QString::fromStdString(dead.url()), {}, {spare}}));
    ASSERT_TRUE(rig.runUntil([&] { return load->done; }));
    ASSERT_FALSE(load->error || failureOf(*load)) << errorText(*load);
    // The dead address is number 0 and the spare number 1; the flag says that the address came
    // from the fallback list.
    EXPECT_EQ(load->value->value(), (RadioLoadResult{1, true}));
    EXPECT_EQ(rig.station.stationName(), "Fallback FM");
    EXPECT_EQ(server.requestCount(), 1);
    // The whole journal is compared, so this also proves that the dead address leaves no line of
    // its own.
    EXPECT_EQ(rig.journal, QStringList{QStringLiteral("дорога: наш движок Windows — ") + spare});
}

TEST(RadioStationServer, OnlyDeadAddressesReportTheLastFailure) {
    IcyTestServer dead({deadAddress()});
    IcyTestServer deader({deadAddress()});
    ServerRig rig;
    // The second address is passed as an alternative of the station, not as a fallback; both kinds
    // are tried in the same load.
    auto load = probe(rig.loader.loadRadioWithMetadata(
        StationAddresses{QString::fromStdString(dead.url()), {QString::fromStdString(deader.url())}, {}}));
    ASSERT_TRUE(rig.runUntil([&] { return load->done; }));
    const std::string text = errorText(*load);
    // Only the beginning is compared, because the error number follows it.
    EXPECT_EQ(text.rfind("Станция не открылась (код ", 0), 0u) << text;
    EXPECT_FALSE(rig.station.nativeActive());
    EXPECT_EQ(dead.requestCount(), 1);
    EXPECT_EQ(deader.requestCount(), 1);
}

// Starts the station as the player does: load, play, watchdog.
void startStation(ServerRig& rig, const SupervisedTrack& track) {
    rig.host.track = track;
    rig.dossier.begin(track.filePath);
    rig.supervisor.resetRadioReconnectTracking();
    auto load = probe(rig.loader.loadRadioWithMetadata(track.addresses()));
    ASSERT_TRUE(rig.runUntil([&] { return load->done; }));
    ASSERT_FALSE(load->error || failureOf(*load)) << errorText(*load);
    // Tells the supervision which address opened, so that a later break continues with the one
    // after it.
    rig.supervisor.setCandidateIndex(load->value->value().candidateIndex);
    auto play = probe(rig.station.play());
    // Armed last, for this track and transport generation, when the load is over and play has been
    // asked for.
    rig.supervisor.armRadioColdStartWatchdog(track.id, rig.host.transportGeneration);
}

TEST(RadioStationServer, ADisconnectedStationReconnectsToItsFallbackAddress) {
    // The main server's second reply is dead, so going back to it could not pass for a recovery;
    // only the spare can bring the sound back.
    IcyTestServer main({station("Main FM", false), deadAddress()});
    IcyTestServer spare({station("Spare FM", true)});
    ServerRig rig;
    const SupervisedTrack track{QStringLiteral("radio_7"),
                                QString::fromStdString(main.url()),
                                {},
                                {QString::fromStdString(spare.url())}};
    startStation(rig, track);
    // The three waits follow the order of events: sound, then the break after the reserve has been
    // played, then sound from the new address.
    ASSERT_TRUE(rig.runUntil([&] { return rig.supervisor.radioHasSounded(); }));
    ASSERT_TRUE(rig.runUntil([&] { return rig.host.reconnecting; }));  // the line was cut; the audio ran out
    ASSERT_TRUE(rig.runUntil([&] { return !rig.host.reconnecting; }));
    EXPECT_EQ(rig.host.publishedAttempts, std::vector<std::int64_t>{1});
    EXPECT_TRUE(rig.host.fallback);
    EXPECT_EQ(rig.supervisor.candidateIndex(), 1);
    EXPECT_EQ(rig.station.stationName(), "Spare FM");
    EXPECT_EQ(spare.requestCount(), 1);
    EXPECT_TRUE(
        rig.journal.contains(QStringLiteral("досье: обрыв (пауза дольше отпущенного) — ") + track.filePath));
    const auto records = rig.dossier.recordsOf(track.filePath);
    // The break does not open a second record: the same one keeps its played mark and counts the
    // stall.
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].played);
    EXPECT_EQ(records[0].stalls, 1);
}

TEST(RadioStationServer, AStalledStationIsReconnectedAfterSixSecondsOfSilence) {
    IcyReply stalls = station("Stall FM", true);
    IcyTestServer server({stalls, station("Stall FM", true)});
    ServerRig rig;
    const SupervisedTrack track{QStringLiteral("radio_8"), QString::fromStdString(server.url()), {}, {}};
    startStation(rig, track);
    ASSERT_TRUE(rig.runUntil([&] { return rig.supervisor.radioHasSounded(); }));
    // The held line brings no more audio: once the reserve is played the engine buffers.
    ASSERT_TRUE(rig.runUntil(
        [&] { return rig.station.transport().stage == audio::EngineTransportStage::buffering; }));
    // The supervision hears of this buffering state in the first step of the next wait, before the
    // clock moves, so its six seconds start at this same time. The upper bound leaves room for two
    // 50 ms steps.
    const auto stalledAt = rig.clock.now();
    ASSERT_TRUE(rig.runUntil([&] { return rig.host.reconnecting; }));
    EXPECT_GE(rig.clock.now() - stalledAt, 6s);
    EXPECT_LE(rig.clock.now() - stalledAt, 6'100ms);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.host.reconnecting; }));
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(rig.host.publishedAttempts, std::vector<std::int64_t>{1});
    EXPECT_FALSE(rig.host.error);
}

TEST(RadioStationServer, ASilentStationsLastMessageIsReported) {
    IcyTestServer dead({deadAddress()});
    ServerRig rig;
    SupervisedTrack track{QStringLiteral("radio_9"), QString::fromStdString(dead.url()), {}, {}};
    rig.host.track = track;
    rig.dossier.begin(track.filePath);
    rig.supervisor.resetRadioReconnectTracking();
    // Nothing is loaded by hand here: only the watchdog is armed, so each connection comes from a
    // reconnect.
    rig.supervisor.armRadioColdStartWatchdog(track.id, rig.host.transportGeneration);
    ASSERT_TRUE(rig.runUntil([&] { return rig.host.error.has_value(); }, 120s));
    EXPECT_EQ(*rig.host.error, L10n::current().errRadioSignalLost());
    EXPECT_EQ(rig.host.publishedAttempts, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    // The station has one address, so five attempts make exactly five entries into the native
    // path.
    EXPECT_EQ(rig.station.entries(), 5);
    EXPECT_FALSE(rig.dossier.recordsOf(track.filePath).at(0).played);
}

}  // namespace
}  // namespace playback_testing
