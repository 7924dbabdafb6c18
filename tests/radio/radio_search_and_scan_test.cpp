// The radio notifier's search across every source and its scan control, over the fixture
// catalogs and offline index, a scripted loopback directory and a scan with scripted probes on a
// manual clock: prefix ranking in merge order, a silent directory, the latest query winning,
// progress at a bounded rate, the report kept per network, and a stopped scan's late report.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/radio/data/radio_preference_lists.h"
#include "app/features/radio/presentation/providers/radio_notifier.h"
#include "tests/radio/radio_notifier_fixture.h"
#include "tests/radio/radio_test_station.h"
#include "tests/radio/scripted_radio_probe.h"
#include "tests/support/drain_events.h"
#include "tests/support/radio_fixture_assets.h"
#include "tests/support/run_task.h"
#include "tests/support/scripted_http_server.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using namespace std::chrono_literals;
using testing_support::ProbeLog;
using testing_support::runTask;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedProbe;
using testing_support::ScriptedReply;

class RadioSearchAndScanTest : public RadioNotifierFixture {
protected:
    // Hides the base fixture's make and adds this test's index, synonyms, scan service and clock.
    // The directory limit is short because it runs in real time against the loopback server,
    // unlike the scan, which follows the manual clock.
    RadioNotifier& make() {
        return RadioNotifierFixture::make([this](RadioNotifierDependencies& deps) {
            deps.offlineIndex = std::make_shared<OfflineRadioIndex>(*assets);
            deps.synonyms = std::make_shared<RuGenreSynonyms>(*assets);
            deps.scanService = scanService;
            deps.directoryLimit = 600ms;
            deps.clock = &clock;
        });
    }
    // Runs the event loop and the manual clock until `done`, at most `limit` of manual time.
    template <class Done>
    bool advanceUntil(Done done, std::chrono::milliseconds limit = 60000ms) {
        // Checks before each advance, so a condition that already holds costs no manual time. The
        // last check after the loop covers the final step.
        for (auto passed = 0ms; passed <= limit; passed += 10ms) {
            testing_support::drainEvents();
            if (done()) return true;
            clock.advance(10ms);
        }
        return done();
    }
    // For work that waits on the loopback server and so on real time. After ten seconds it returns
    // without reporting anything; the expectations that follow must notice that the condition was
    // not met.
    void spinUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Declared ahead of the scan service, whose probe factory uses both, so they are built before
    // it and outlive it as members.
    ManualClock clock;
    ProbeLog probes;
    // No airtime gate is passed, so these scans are not held back while a station is being opened.
    std::shared_ptr<RadioScanService> scanService = std::make_shared<RadioScanService>(
        [this](std::shared_ptr<RadioScanCancellationToken> token, bool) -> std::shared_ptr<RadioStationProbe> {
            return std::make_shared<ScriptedProbe>(clock, probes, std::move(token));
        },
        nullptr, clock, [this](const QString& line) { journal << line; });
};

TEST_F(RadioSearchAndScanTest, NamesStartingWithTheQueryComeFirstEachInMergeOrder) {
    // The fallback answers every directory request alike. The third entry has its own id but the
    // stream URL of a favourite, which makes it the twin to be merged.
    mirror.setFallback(ScriptedReply::json(
        R"([{"stationuuid":"d1","name":"Other Jazz Place","url_resolved":"http://dir.example.org/1"},
            {"stationuuid":"d2","name":"Jazz Directory","url_resolved":"http://dir.example.org/2"},
            {"stationuuid":"d3","name":"Jazz Twin","url_resolved":"http://radio.test/fav-jazz"}])"));
    RadioNotifier& radio = make();
    RadioStation smooth = testStation(QStringLiteral("smooth"), QStringLiteral("Smooth"));
    // The name lacks the query, so this favourite can only match through its tag and must not be
    // ranked among the names that start with it.
    smooth.tags = QStringLiteral("jazz");
    radio.toggleFavorite(smooth);
    radio.toggleFavorite(testStation(QStringLiteral("fav-jazz"), QStringLiteral("JAZZ at Home")));
    QList<QStringList> shown;
    auto watching = radio.listen([&](const RadioState& state) {
        // Keeps the states of this query only; the first one shows the local results before the
        // directory has answered.
        if (state.query == QStringLiteral("jazz")) shown << namesOf(state.stations);
    });
    // The spaces around the query test trimming: the listener above waits for the bare word.
    runTask(radio.search(QStringLiteral("  jazz ")));
    ASSERT_GE(shown.size(), 2);
    const QStringList local{"JAZZ at Home", "Smooth", "Пример: Радио Джаз", "Example Jazz Lounge", "Morning Jazz 0",
                            "Morning Jazz 12"};
    // The prefix match ignores case, so the favourite in capitals leads. Once the directory
    // answers, its one name starting with the query moves up to second place and its other one
    // goes to the very end, making eight in all.
    EXPECT_EQ(shown.front(), local);
    // The directory's twin of a favourite's stream is listed once, as the favourite.
    EXPECT_EQ(namesOf(radio.state().stations),
              (QStringList{"JAZZ at Home", "Jazz Directory", "Smooth", "Пример: Радио Джаз", "Example Jazz Lounge",
                           "Morning Jazz 0", "Morning Jazz 12", "Other Jazz Place"}));
    EXPECT_FALSE(radio.state().isLoading);
    EXPECT_EQ(radio.state().selectedGenre, RadioGenre::all);
}

TEST_F(RadioSearchAndScanTest, ASilentDirectoryLeavesTheLocalResultsAfterItsLimit) {
    mirror.setFallback(ScriptedReply::hang());
    RadioNotifier& radio = make();
    QElapsedTimer watch;
    watch.start();
    runTask(radio.search(QStringLiteral("jazz")));
    // Real time is measured, so the bound sits 50 ms under the 600 ms limit to leave room for
    // timer inaccuracy.
    EXPECT_GE(watch.elapsed(), 550);
    EXPECT_FALSE(radio.state().isLoading);
    // The same four catalog and index entries as in the test above, here without favourites. A
    // directory that stays silent is not reported as an error.
    EXPECT_EQ(radio.state().stations.size(), 4);
    EXPECT_FALSE(radio.state().errorMessage);
}

TEST_F(RadioSearchAndScanTest, ASecondQueryWinsOverTheFirstOnesLateAnswer) {
    // The 300 ms delay is shorter than the 600 ms directory limit, so the first search does
    // receive its answer and has to discard it itself.
    mirror.script({ScriptedReply::json(R"([{"stationuuid":"late","name":"Late Jazz","url_resolved":"http://dir.example.org/late"}])", 300ms)});
    RadioNotifier& radio = make();
    bool firstDone = false;
    // The notifier and the flag are passed as parameters, not captured, so they are kept in the
    // coroutine frame across the wait.
    auto first = [](RadioNotifier* r, bool* done) -> QCoro::Task<> {
        co_await r->search(QStringLiteral("jazz"));
        *done = true;
    };
    auto running = first(&radio, &firstDone);
    // Makes sure the first search is under way before the second starts; otherwise there would be
    // no late answer to beat.
    spinUntil([&] { return radio.state().isLoading; });
    runTask(radio.search(QStringLiteral("classical")));
    // Waits for the first search to finish, so its late answer has had its chance to overwrite the
    // list before the checks run.
    spinUntil([&] { return firstDone; });
    EXPECT_EQ(radio.state().query, QStringLiteral("classical"));
    EXPECT_FALSE(namesOf(radio.state().stations).contains(QStringLiteral("Late Jazz")));
    EXPECT_TRUE(namesOf(radio.state().stations).contains(QStringLiteral("Example Classical")));
}

TEST_F(RadioSearchAndScanTest, ABlankQueryGoesBackToTheHiResList) {
    RadioNotifier& radio = make();
    ASSERT_TRUE(runTask(radio.selectMode(RadioMode::hiRes)).ok());
    const QStringList hiRes = namesOf(radio.state().stations);
    ASSERT_FALSE(hiRes.isEmpty());
    runTask(radio.search(QStringLiteral("jazz")));
    // Proves that the search really replaced the list, without which the return to it below would
    // show nothing.
    EXPECT_NE(namesOf(radio.state().stations), hiRes);
    runTask(radio.search(QStringLiteral("   ")));
    EXPECT_EQ(radio.state().query, QString());
    EXPECT_EQ(namesOf(radio.state().stations), hiRes);
}

TEST_F(RadioSearchAndScanTest, AScanIsRefusedOffline) {
    // Removes the network interfaces before the notifier is made, so the scan finds no network.
    interfaces.clear();
    RadioNotifier& radio = make();
    radio.startScan(false, false);
    // The refusal is not there when startScan returns; the event loop has to run first. The probe
    // log then confirms that no station was asked.
    ASSERT_TRUE(advanceUntil([&] { return radio.state().scanErrorMessage.has_value(); }));
    EXPECT_EQ(radio.state().scanPhase, RadioScanPhase::stopped);
    EXPECT_EQ(radio.state().scanErrorMessage, L10n::current().noNetworkScanNotStarted());
    EXPECT_TRUE(probes.firstByteAsked.isEmpty());
}

TEST_F(RadioSearchAndScanTest, ProgressReachesTheStateAtMostEvery120MsAndTheReportIsKept) {
    RadioNotifier& radio = make();
    ASSERT_TRUE(runTask(radio.selectMode(RadioMode::world)).ok());
    RadioStation favourite = testStation(QStringLiteral("fav"), QStringLiteral("Fav"));
    radio.toggleFavorite(favourite);
    std::vector<std::chrono::steady_clock::time_point> progress;
    std::optional<RadioScanPhase> lastPhase;
    auto watching = radio.listen([&](const RadioState& state) {
        // Counts a change only when the states before and after it are both running. The moves
        // into and out of the scan are left out, as they need not keep the 120 ms distance.
        if (isScanRunning(state.scanPhase) && lastPhase && isScanRunning(*lastPhase)) progress.push_back(clock.now());
        lastPhase = state.scanPhase;
    });
    radio.startScan(false, false);
    radio.startScan(false, false);  // a running scan is not started again
    // Only a scan that runs to its end reaches this phase; a stopped one would use up the time
    // limit and fail here.
    ASSERT_TRUE(advanceUntil([&] { return radio.state().scanPhase == RadioScanPhase::completed; }));
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i] - progress[i - 1], 120ms);
    // One request for the favourite shows both that the second start did nothing and that no retry
    // was made.
    EXPECT_EQ(probes.firstByteAsked.count(favourite.streamUrl), 1);
    const RadioState& state = radio.state();
    EXPECT_TRUE(state.useScanOrder);
    EXPECT_EQ(state.networkProfile, QStringLiteral("wifi"));
    EXPECT_EQ(state.scanFirstByteCompleted, state.scanFirstByteTotal);
    ASSERT_TRUE(state.scanMeasurements.contains(favourite.streamUrl));
    EXPECT_TRUE(state.scanMeasurements[favourite.streamUrl].responded);
    // Read back under the wifi profile, the same key the state reports as its network; the order
    // setting and the last profile are saved next to it.
    const auto stored = RadioPreferenceLists::readScanReport(*preferences, QStringLiteral("wifi"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->measurementOf(favourite.streamUrl).has_value());
    EXPECT_FALSE(stored->stopped);
    EXPECT_EQ(preferences->getBool(prefs::radioScanOrderEnabledV1.key()), true);
    EXPECT_EQ(preferences->getString(prefs::radioLastNetworkProfileV1.key()), QStringLiteral("wifi"));
    // The world group came first: the current mode's stations were asked before the favourite.
    EXPECT_EQ(probes.firstByteAsked.front(), QStringLiteral("https://stream.example.org/world/jazz-lounge.mp3"));
}

TEST_F(RadioSearchAndScanTest, AStoppedScansLateReportIsNeitherShownNorStoredOnceANewScanStarted) {
    RadioNotifier& radio = make();
    const RadioStation slow = testStation(QStringLiteral("slow"), QStringLiteral("Slow"));
    radio.toggleFavorite(slow);
    // Five seconds keep the first scan's probe in flight long enough for the stop and the new
    // start to happen before it would answer.
    probes.answers[slow.streamUrl] = {5000ms};
    radio.stopScan();  // idle: nothing happens
    EXPECT_EQ(radio.state().scanPhase, RadioScanPhase::idle);
    radio.startScan(true, false);
    // Stops only once the probe has really been sent, so that there is a scan in progress whose
    // report can come late.
    ASSERT_TRUE(advanceUntil([&] { return probes.firstByteAsked.contains(slow.streamUrl); }));
    radio.stopScan();
    // The phase changes inside the call, before the event loop runs again; the report of the
    // stopped scan is still to come at this point.
    EXPECT_EQ(radio.state().scanPhase, RadioScanPhase::stopped);
    // Changed between the scans, so the new one can finish quickly.
    probes.answers[slow.streamUrl] = {50ms};
    radio.startScan(true, false);
    ASSERT_TRUE(advanceUntil([&] { return radio.state().scanPhase == RadioScanPhase::completed; }));
    const auto stored = RadioPreferenceLists::readScanReport(*preferences, QStringLiteral("wifi"));
    ASSERT_TRUE(stored);
    // The stopped scan's report would carry the stopped flag, so a false here shows that the
    // stored report is the second scan's.
    EXPECT_FALSE(stored->stopped);
    EXPECT_TRUE(radio.state().scanMeasurements.value(slow.streamUrl).responded);
}

}  // namespace
}  // namespace torvelina::radio
