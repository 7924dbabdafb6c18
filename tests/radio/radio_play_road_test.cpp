// The road from a station to the player, over an in-memory engine and a scripted loopback
// directory: the radio track, the quick and the late fallbacks, the kept last station, the warmed
// prebuffer, the cycle lists and the one switch at a time, and the recorder's answer.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/features/radio/presentation/providers/radio_player_access.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/providers/radio_recorder_notifier.h"
#include "app/features/radio/presentation/providers/station_cycle.h"
#include "platform/state/manual_clock.h"
#include "playback/player_test_support.h"
#include "tests/radio/radio_test_station.h"
#include "tests/support/run_task.h"
#include "tests/support/scripted_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// A directory search answer holding one stand-in of "Jazz FM".
QByteArray standIn() {
    // The name is the one the tests give their own station, while the address differs from its
    // stream, so a fallback taken from this answer can't be mistaken for the station's own
    // address.
    return R"([{"stationuuid":"alt","name":"Jazz FM","url_resolved":"http://alt.example/jazz.mp3","codec":"MP3","bitrate":128}])";
}

// The network replies and suspended coroutines under test advance only while Qt events are
// processed, so the wait pumps the event loop instead of sleeping. The condition is tested before
// the clock, so one that already holds returns at once. False means the limit passed first, and
// the caller has to check it.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Gives each test a provider container in which the engine, clock, preferences and station
// directory are replaced. The engine is shared between the fixture and the container, so a test
// can read its call log or hold its loads while the player uses it.
class RadioPlayRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs against a directory
        // address nobody serves. The container is then still null, which TearDown allows for.
        ASSERT_TRUE(mirror.listening());
        container = std::make_shared<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(preferences),
            playback::playerEngineProvider.overrideWithValue(std::shared_ptr<playback::PlayerEngine>(engine)),
            playback::playerClockProvider.overrideWithValue(&clock),
            playback::playerRadioAccessProvider.overrideWith([](Ref& ref) -> std::shared_ptr<playback::PlayerRadioAccess> {
                // The access gets the address of the very container that holds it, so it is usable
                // only as long as that container lives.
                return std::make_shared<RadioPlayerAccess>(&ref.container());
            }),
            radioProvider.overrideWith([this](Ref& ref) {
                RadioNotifierDependencies deps;
                // The loopback server is the one mirror given here, so what a station search finds
                // is decided by the reply a test has set on it.
                deps.directory = std::make_shared<RadioBrowserService>(
                    std::make_unique<QNetworkAccessManager>(), RadioDirectoryMirrors::fromOverride(mirror.baseUrl()));
                deps.preferences = preferences;
                // The lookup succeeds with no interfaces in its list, so the network type does not
                // depend on the machine that runs the tests.
                deps.network = std::make_shared<RadioNetworkTypeService>(
                    [] { return Result<QList<RadioNetworkInterface>>(QList<RadioNetworkInterface>{}); });
                deps.dossier = ref.watch(playback::radioPlayDossierProvider);
                deps.journal = [](const QString&) {};
                return std::make_shared<RadioNotifier>(std::move(deps));
            }),
        });
    }
    void TearDown() override {
        // The container may already be gone: one test disposes and resets it in its body, and
        // SetUp can stop before making it.
        if (container) container->dispose();
    }
    RadioNotifier& radio() { return container->notifier(radioProvider); }
    // The provider is read again on each call, so a check made after waiting sees the state of
    // that moment. Call it anew rather than keeping the reference across a step that changes the
    // player.
    const playback::PlayerState& player() { return container->read(playback::playerProvider); }

    // Declared before the preferences, because their initialiser needs the folder's path and
    // members are initialised in order of declaration.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences =
        PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    std::shared_ptr<player_testing::FakeEngine> engine = std::make_shared<player_testing::FakeEngine>();
    ManualClock clock;
    ScriptedHttpServer mirror;
    // Declared last so that it is destroyed first: the container was handed the raw address of the
    // clock and works with the engine and the mirror.
    std::shared_ptr<ProviderContainer> container;
};

// The expected artist and album are taken from the current localization, not written out, so the
// test holds in whatever language is active.
TEST_F(RadioPlayRoadTest, AStationWithoutCountryOrFormatIsInternetRadioLive) {
    RadioStation station = testStation(QStringLiteral("bare"), QStringLiteral("Bare"));
    station.faviconUrl = QStringLiteral("http://radio.test/logo.png");
    const playback::Track track = radioTrackFor(station, {QStringLiteral("http://alt.example/a")});
    EXPECT_EQ(track.id, QStringLiteral("radio_bare"));
    EXPECT_EQ(track.artist, L10n::current().internetRadio());
    EXPECT_EQ(track.album, L10n::current().liveBroadcast());
    EXPECT_EQ(track.filePath, station.streamUrl);
    // The fallback address travels beside the station's own stream address, which stays the
    // track's path.
    EXPECT_EQ(track.adaptiveFallbackPaths, QStringList{"http://alt.example/a"});
    EXPECT_EQ(track.albumArtPath, station.faviconUrl);
    // A live stream has no length, and zero is how the track says so.
    EXPECT_EQ(track.durationInSeconds, 0);
}

// The third argument alone makes the difference: with it the request asks for 60 s, that is
// 60,000,000 microseconds, and without it the value is absent rather than zero, which leaves the
// choice to the player.
TEST_F(RadioPlayRoadTest, AWarmedStationGetsSixtySecondsOfPrebuffer) {
    const RadioStation station = testStation(QStringLiteral("w"), QStringLiteral("W"));
    EXPECT_EQ(radioQueueRequest(station, {}, true).prebuffer, std::chrono::microseconds(60s));
    EXPECT_FALSE(radioQueueRequest(station, {}, false).prebuffer.has_value());
}

TEST_F(RadioPlayRoadTest, QuickFallbacksRideWithTheTrackAndTheStationIsKept) {
    // Answered without delay, so the search is over before the track is handed to the player and
    // the alternative is already in it when the start returns.
    mirror.setFallback(ScriptedReply::json(standIn()));
    const RadioStation station = testStation(QStringLiteral("jazz"), QStringLiteral("Jazz FM"));
    EXPECT_TRUE(runTask(playRadioStation(container.get(), station)));
    ASSERT_TRUE(player().currentTrack().has_value());
    EXPECT_EQ(player().currentTrack()->id, QStringLiteral("radio_jazz"));
    EXPECT_EQ(player().currentTrack()->adaptiveFallbackPaths, QStringList{"http://alt.example/jazz.mp3"});
    // The whole JSON text is compared, so the kept station has to be stored exactly as toJson
    // writes it; the restore at launch reads the same key.
    EXPECT_EQ(preferences->getString(prefs::lastRadioStation.key()),
              QString::fromStdString(station.toJson().dump()));
    // The engine logs the address it was asked to open. It is the station's own stream, so the
    // alternative is a reserve and not the first choice.
    EXPECT_TRUE(engine->calls.contains(QStringLiteral("radio http://radio.test/jazz"))) << engine->calls.join(", ").toStdString();
}

TEST_F(RadioPlayRoadTest, LateFallbacksReachTheStationOnlyWhileItIsCurrent) {
    // Both rounds use the same container. The second one therefore also shows that starting the
    // station again begins with an empty fallback list, although the first round has filled it.
    for (const bool moveOn : {false, true}) {
        SCOPED_TRACE(moveOn ? "another track is current" : "the station is current");
        // The answer comes after 1800 ms and the start has to return within 1700 ms, so a passing
        // run proves that playback did not wait for the directory.
        mirror.setFallback(ScriptedReply::json(standIn(), 1800ms));
        const RadioStation station = testStation(QStringLiteral("jazz"), QStringLiteral("Jazz FM"));
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(runTask(playRadioStation(container.get(), station)));
        EXPECT_LT(took.elapsed(), 1700);
        EXPECT_TRUE(player().currentTrack()->adaptiveFallbackPaths.isEmpty());
        if (moveOn) runTask(container->notifier(playback::playerProvider).setPlaylist({radioTrackFor(testStation("other", "Other"))}));
        // The 2500 ms are longer than the whole 1800 ms delay, so the late answer has arrived by
        // the end of the wait. When another track is current the wait runs to its limit, and the
        // list staying empty is the expected result.
        const bool added = waitFor([&] { return !player().currentTrack()->adaptiveFallbackPaths.isEmpty(); }, 2500ms);
        EXPECT_EQ(added, !moveOn);
        EXPECT_EQ(player().currentTrack()->id, moveOn ? QStringLiteral("radio_other") : QStringLiteral("radio_jazz"));
    }
}

TEST_F(RadioPlayRoadTest, AStartStillOnItsWayWhenTheProgramClosesStopsWithoutTouchingWhatIsGone) {
    mirror.setFallback(ScriptedReply::json(standIn()));
    // The gate holds the engine's load, which keeps the start suspended until the test opens it.
    engine->loadGate = std::make_shared<player_testing::Gate>();
    // Empty means the start has not finished, which is different from finishing with false; the
    // last wait relies on that.
    std::optional<bool> becameCurrent;
    // A coroutine copies its parameters into its own frame but reaches captures through the lambda
    // object, so all it needs is passed as parameters. The result pointer has to stay valid until
    // the coroutine ends.
    auto start = [](ProviderContainer* c, RadioStation station, std::optional<bool>* out) -> QCoro::Task<> {
        *out = co_await playRadioStation(c, std::move(station));
    };
    auto starting = start(container.get(), testStation(QStringLiteral("jazz"), QStringLiteral("Jazz FM")), &becameCurrent);
    // The container may go only once the start is really suspended inside the load; disposing
    // earlier would test a start that had not got that far.
    ASSERT_TRUE(waitFor([&] { return engine->loadGate->hasWaiters(); }));
    container->dispose();
    container.reset();
    // Opened only after the container is destroyed, so the coroutine resumes with a dangling
    // container pointer and must finish with false without using it.
    engine->loadGate->open();
    ASSERT_TRUE(waitFor([&] { return becameCurrent.has_value(); }));
    EXPECT_FALSE(*becameCurrent);
}

TEST_F(RadioPlayRoadTest, AnUnknownStationIdCannotCycle) {
    // The state is built by hand, so the player never has to play a station that the radio state
    // doesn't know.
    playback::PlayerState state = playback::PlayerState().copyWith({.currentTrack = radioTrackFor(testStation("nowhere", "N"))});
    EXPECT_FALSE(radioStationForTrackId(QStringLiteral("radio_nowhere"), radio().state()).has_value());
    EXPECT_FALSE(canCycleRadio(*container, state));
}

TEST_F(RadioPlayRoadTest, CycleListsOfOneAndTwo) {
    const RadioStation a = testStation(QStringLiteral("a"), QStringLiteral("A"));
    const RadioStation b = testStation(QStringLiteral("b"), QStringLiteral("B"));
    EXPECT_FALSE(adjacentRadioStation(a, {a}, 1).has_value());
    EXPECT_EQ(adjacentRadioStation(a, {a, b}, 1)->id, QStringLiteral("b"));
    // With two stations both directions lead to the other one: from index 0 a step of -1 wraps
    // round to index 1, just as +1 reaches it. A list of one has no neighbour, so a station is
    // never its own successor.
    EXPECT_EQ(adjacentRadioStation(a, {a, b}, -1)->id, QStringLiteral("b"));
    radio().toggleFavorite(a);
    // In favourites mode the cycle follows the favourites, so adding the second one below turns a
    // refused switch into a possible one without choosing the mode again.
    ASSERT_TRUE(runTask(radio().selectMode(RadioMode::favorites)).ok());
    const auto playingA = playback::PlayerState().copyWith({.currentTrack = radioTrackFor(a)});
    EXPECT_FALSE(canCycleRadio(*container, playingA));
    radio().toggleFavorite(b);
    EXPECT_TRUE(canCycleRadio(*container, playingA));
    EXPECT_EQ(currentRadioStationRead(*container, playingA)->id, QStringLiteral("a"));
}

TEST_F(RadioPlayRoadTest, ASecondSwitchWhileOneIsUnderWayIsIgnored) {
    // The 400 ms delay keeps the first switch busy long enough for the second to be asked for
    // meanwhile.
    mirror.setFallback(ScriptedReply::json("[]", 400ms));
    const RadioStation a = testStation(QStringLiteral("a"), QStringLiteral("A"));
    const RadioStation b = testStation(QStringLiteral("b"), QStringLiteral("B"));
    const RadioStation c = testStation(QStringLiteral("c"), QStringLiteral("C"));
    for (const RadioStation& s : {a, b, c}) radio().toggleFavorite(s);
    ASSERT_TRUE(runTask(radio().selectMode(RadioMode::favorites)).ok());
    const auto playingA = playback::PlayerState().copyWith({.currentTrack = radioTrackFor(a)});
    // The task is kept and not yet waited for. It runs up to its first suspension at once, which
    // is why the switch already counts as under way on the next line.
    auto first = switchRadioStationRead(*container, playingA, 1);
    EXPECT_TRUE(radioSwitchUnderWay());
    // From the first of three stations a step of -1 would lead to the third and +1 to the second,
    // so the two switches have different targets and the engine log shows which one was carried
    // out.
    runTask(switchRadioStationRead(*container, playingA, -1));
    runTask(std::move(first));
    // The mark is asked for without a container, so it is shared by the whole process; if it
    // stayed set, later switches would be ignored as well.
    EXPECT_FALSE(radioSwitchUnderWay());
    EXPECT_EQ(player().currentTrack()->id, QStringLiteral("radio_b"));
    EXPECT_FALSE(engine->calls.contains(QStringLiteral("radio http://radio.test/c"))) << engine->calls.join(", ").toStdString();
    EXPECT_TRUE(engine->calls.contains(QStringLiteral("radio http://radio.test/b"))) << engine->calls.join(", ").toStdString();
}

TEST_F(RadioPlayRoadTest, TheSavedStationPlaysAgainAtStart) {
    const RadioStation station = testStation(QStringLiteral("kept"), QStringLiteral("Kept FM"));
    ASSERT_TRUE(preferences->setString(prefs::lastRadioStation.key(), QString::fromStdString(station.toJson().dump())));
    // The track list holds only an id. It has to match the station stored above, because that JSON
    // is where the stream address comes from.
    ASSERT_TRUE(preferences->setString(prefs::playerTrackIds.key(), QStringLiteral(R"(["radio_kept"])")));
    ASSERT_TRUE(preferences->setInt(prefs::playerCurrentIndex.key(), 0));
    ASSERT_TRUE(preferences->setBool(prefs::playOnLaunch.key(), true));
    // All settings are written before the player is first asked for, since they are what it
    // restores from.
    runTask(container->notifier(playback::playerProvider).restored());
    // The end of the restore doesn't promise that the station is already current, so the test
    // waits for the track itself.
    EXPECT_TRUE(waitFor([&] { return player().currentTrack() && player().currentTrack()->id == QStringLiteral("radio_kept"); }))
        << engine->calls.join(", ").toStdString();
    EXPECT_TRUE(engine->calls.contains(QStringLiteral("radio http://radio.test/kept"))) << engine->calls.join(", ").toStdString();
}

TEST_F(RadioPlayRoadTest, TheRestoreReadsOnlyAStoredStation) {
    RadioPlayerAccess access(container.get());
    const RadioStation station = testStation(QStringLiteral("kept"), QStringLiteral("Kept FM"));
    EXPECT_EQ(access.stationIdOfJson(QString::fromStdString(station.toJson().dump())), QStringLiteral("kept"));
    // The refused texts include one that isn't JSON, JSON of the wrong shape, and a station with
    // all its fields but an ftp stream address. Reading the id and playing have to refuse the same
    // texts.
    for (const char* bad : {"", "not json", "[]", R"({"id":"x","name":"X","streamUrl":"ftp://x/y"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(access.stationIdOfJson(QString::fromUtf8(bad)).has_value());
        EXPECT_FALSE(runTask(access.playStationJson(QString::fromUtf8(bad))));
    }
    // A track id whose station is in no list of the radio state plays nothing.
    EXPECT_FALSE(runTask(access.playStationForTrackId(QStringLiteral("radio_nowhere"))));
}

TEST_F(RadioPlayRoadTest, TheRecorderAnswersUnsupported) {
    auto& recorder = container->notifier(radioRecorderProvider);
    // The refusal comes back as an ordinary text result, and stopping without a running recording
    // yields a default-made one, so callers need no special path for either.
    EXPECT_EQ(runTask(recorder.start(QStringLiteral("T"), QStringLiteral("http://radio.test/a"))),
              QStringLiteral("unsupported"));
    EXPECT_EQ(runTask(recorder.stop()), RadioRecording{});
}

}  // namespace
}  // namespace torvelina::radio
