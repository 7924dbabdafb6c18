// The station scan with a scripted probe on a manual clock: which stations are asked in which
// pass, what the silent ones are marked, the adaptive limit, cancellation and the airtime gate.
// The scripted probe checks that no host ever has more probes in flight than a pass allows.
#include "support/drain_events.h"
#include "tests/radio/scripted_radio_probe.h"

#include "app/features/radio/data/adaptive_concurrency.h"
#include "app/features/radio/data/radio_scan_service.h"
#include "platform/state/manual_clock.h"

#include <QHash>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;
using testing_support::ProbeLog;
using testing_support::ScriptedAnswer;
using testing_support::ScriptedProbe;
using torvelina::DelayCancellation;
using torvelina::ManualClock;
using torvelina::Result;
using torvelina::playback::RadioAirtimePriority;
using torvelina::radio::AdaptiveConcurrency;
using torvelina::radio::radioProbeError;
using torvelina::radio::RadioFirstByteProbeSample;
using torvelina::radio::RadioNetworkKind;
using torvelina::radio::RadioNetworkSnapshot;
using torvelina::radio::RadioProbeFailure;
using torvelina::radio::RadioQualityProbeSample;
using torvelina::radio::RadioScanCancellationToken;
using torvelina::radio::RadioScanGroup;
using torvelina::radio::RadioScanMeasurement;
using torvelina::radio::RadioScanPhase;
using torvelina::radio::RadioScanReport;
using torvelina::radio::RadioScanService;
using torvelina::radio::RadioScanUpdate;
using torvelina::radio::RadioStation;
using torvelina::radio::RadioStationProbe;

RadioStation scanStation(const QString& host, int n, bool hls = false) {
    RadioStation station;
    station.id = host + QString::number(n);
    station.name = station.id;
    station.streamUrl = QStringLiteral("http://%1/s%2").arg(host).arg(n);
    station.isHls = hls;
    return station;
}

// Stations s0..s{count-1} on hosts h0..h{hosts-1}, spread round the hosts.
QList<RadioStation> spread(int count, int hosts) {
    QList<RadioStation> stations;
    // Hosts are dealt out in turn, so neighbours in the list sit on different hosts while there is
    // more than one; 60 stations on 30 hosts put i and i + 30 together.
    for (int i = 0; i < count; ++i) stations << scanStation(QStringLiteral("h%1").arg(i % hosts), i);
    return stations;
}

class RadioScanServiceTest : public ::testing::Test {
protected:
    // Runs one scan to its end by turning the event loop and the manual clock by hand. The
    // optional callback runs once per 10 ms step, after pending events and before the clock moves,
    // so a test can act at an exact time. Each update is appended to the fixture's list, which is
    // not cleared between scans.
    RadioScanReport scan(bool deep, QList<RadioScanGroup> groups, RadioNetworkSnapshot network = {},
                         bool playing = false, bool withQuality = false,
                         const std::function<void()>& meanwhile = {}) {
        std::optional<RadioScanReport> report;
        // Takes the task and the target as parameters and captures nothing: parameters live in the
        // coroutine frame, while captures would live in the lambda object.
        auto drive = [](QCoro::Task<RadioScanReport> task, std::optional<RadioScanReport>* into) -> QCoro::Task<> {
            *into = co_await task;
        };
        auto running = drive(service.scan(deep, std::move(groups), network,
                                          [this](const RadioScanUpdate& update) { updates.push_back(update); },
                                          playing, withQuality),
                             &report);
        // The step limit ends a scan that hangs: 20000 steps of 10 ms are 200 seconds of manual
        // time, after which the check below fails instead of the test looping forever.
        for (int step = 0; !report && step < 20000; ++step) {
            testing_support::drainEvents();
            if (meanwhile) meanwhile();
            if (!report) clock.advance(10ms);
        }
        EXPECT_TRUE(report.has_value());
        // Checked here so that each scan run through this helper also proves the per-host limit.
        EXPECT_FALSE(log.hostLimitBroken);
        return report.value_or(RadioScanReport{});
    }

    // A station without a measurement yields a default one, which looks like silence; tests that
    // care about the difference have to look into the report itself.
    RadioScanMeasurement measured(const RadioScanReport& report, const QString& url) const {
        return report.measurementOf(url).value_or(RadioScanMeasurement{});
    }

    // Order matters in these members: the gate is built from the clock, and the service from the
    // gate and the clock. Being last, the service is also destroyed first, while the clock, log
    // and journal its callbacks use still exist.
    ManualClock clock;
    ProbeLog log;
    QStringList journal;
    std::vector<RadioScanUpdate> updates;
    std::shared_ptr<RadioAirtimePriority> gate = std::make_shared<RadioAirtimePriority>(clock);
    RadioScanService service{
        [this](std::shared_ptr<RadioScanCancellationToken> token, bool) -> std::shared_ptr<RadioStationProbe> {
            return std::make_shared<ScriptedProbe>(clock, log, std::move(token));
        },
        gate, clock, [this](const QString& line) { journal << line; }};
};

TEST_F(RadioScanServiceTest, NoValidStationMeansAnEmptyFinishedReport) {
    RadioStation broken = scanStation(QStringLiteral("h"), 0);
    // A scheme the scan does not accept drops the station before counting, so the total is 0 and
    // the scan still ends as completed, with a final update.
    broken.streamUrl = QStringLiteral("ftp://h/s0");
    const RadioScanReport report = scan(true, {{QStringLiteral("russia"), {broken}}});
    EXPECT_EQ(report.firstByteTotal, 0);
    EXPECT_TRUE(report.measurements.isEmpty());
    EXPECT_FALSE(report.stopped);
    EXPECT_TRUE(log.firstByteAsked.isEmpty());
    EXPECT_EQ(updates.back().phase, RadioScanPhase::completed);
}

TEST_F(RadioScanServiceTest, AStreamInTwoGroupsIsScannedOnce) {
    const RadioStation a = scanStation(QStringLiteral("h0"), 0);
    RadioStation again = a;
    // A different id shows that the stream URL, not the station's id, decides what counts as the
    // same stream.
    again.id = QStringLiteral("other");
    const RadioScanReport report = scan(true, {{QStringLiteral("russia"), {a}}, {QStringLiteral("world"), {again}}});
    EXPECT_EQ(report.firstByteTotal, 1);
    EXPECT_EQ(log.firstByteAsked, QStringList{a.streamUrl});
}

TEST_F(RadioScanServiceTest, TheConcurrencyFollowsTheNetworkAndThePlayer) {
    struct Case {
        RadioNetworkSnapshot network;
        bool playing;
        int firstByte;
        int quality;
    };
    // Sixty stations exceed the highest limit of 40, so the peak seen is set by the limit and not
    // by the length of the list. A playing station lowers both limits, on wifi from 40 to 24 and
    // from 12 to 6.
    const Case cases[] = {{{RadioNetworkKind::wifi, false}, false, 40, 12},
                          {{RadioNetworkKind::wifi, false}, true, 24, 6},
                          {{RadioNetworkKind::mobile, false}, false, 8, 4},
                          {{RadioNetworkKind::mobile, false}, true, 4, 2},
                          {{RadioNetworkKind::ethernet, true}, false, 16, 12}};
    for (const Case& c : cases) {
        // Starts the peak counters afresh; otherwise the 40 from the first case would hide the
        // lower peaks that follow.
        log = ProbeLog{};
        const RadioScanReport report =
            scan(true, {{QStringLiteral("world"), spread(60, 30)}}, c.network, c.playing, true);
        EXPECT_EQ(log.mostInFlightAtFirst, c.firstByte) << c.network.profileKey().toStdString() << c.playing;
        EXPECT_EQ(log.mostQualityInFlight, c.quality) << c.network.profileKey().toStdString() << c.playing;
        EXPECT_EQ(report.qualityCompleted, 60);
    }
}

TEST(AdaptiveConcurrencyTest, JudgesEveryTwentyFourResults) {
    struct Case {
        int silent;
        std::int64_t medianMs;
        int start;
        int expected;
    };
    // Of 24 results, 6 silent are a quarter and 2 about 8 percent; 3, or 12.5 percent, change
    // nothing. A step up adds 4, so 38 would become 42 and is held at 40. A step down halves, so
    // 24 becomes 12 and 4 would become 2 but stops at 3. The medians 900 and 1500 lie on either
    // side of the 1000 passed to the constructor.
    const Case cases[] = {
        {6, 900, 24, 28},   // a quarter silent among quick answers: dead stations, faster
        {6, 1500, 24, 12},  // a quarter silent with slow answers: a congested link, slower
        {6, 1500, 4, 3},    // never below 3
        {2, 1500, 24, 28},  // few silent: faster
        {2, 1500, 38, 40},  // up to the maximum
        {3, 1500, 24, 24},  // in between: unchanged
    };
    for (const Case& c : cases) {
        // Every answered result carries the same time, so that time is the median whatever the
        // order.
        AdaptiveConcurrency adaptive(40, 1000, c.start);
        for (int i = 0; i < 24; ++i)
            adaptive.report(i >= c.silent, i >= c.silent ? std::optional<std::int64_t>(c.medianMs) : std::nullopt);
        EXPECT_EQ(adaptive.current(), c.expected) << c.silent << " silent, " << c.medianMs << " ms";
    }
    AdaptiveConcurrency partial(40, 1000, 10);
    // Twenty-three silent results in a row leave the limit alone; it is judged only when the
    // twenty-fourth arrives.
    for (int i = 0; i < 23; ++i) partial.report(false, std::nullopt);
    EXPECT_EQ(partial.current(), 10);
}

TEST_F(RadioScanServiceTest, RetriesTheSilentOnlyWhenFewStayedSilent) {
    for (const int silentCount : {3, 4}) {
        // Also empties the scripted answers, so it has to come before the silent stations are set.
        log = ProbeLog{};
        const QList<RadioStation> stations = spread(10, 10);
        for (int i = 0; i < silentCount; ++i) log.answers[stations[i].streamUrl] = {100ms, RadioProbeFailure::timedOut};
        scan(true, {{QStringLiteral("world"), stations}});
        // With 3 of 10 silent those three are asked again, 10 + 3 = 13. With 4 of 10 there is no
        // second round and the count stays at 10.
        EXPECT_EQ(log.firstByteAsked.size(), silentCount == 3 ? 13 : 10) << silentCount;
    }
}

TEST_F(RadioScanServiceTest, QuickScanLendsAnswersAndSettlesSilentHosts) {
    // h0 answers; h1's first two stations stay silent; h2 refuses.
    const QList<RadioStation> live{scanStation(QStringLiteral("h0"), 0), scanStation(QStringLiteral("h0"), 1),
                                   scanStation(QStringLiteral("h0"), 2)};
    const QList<RadioStation> silent{scanStation(QStringLiteral("h1"), 0), scanStation(QStringLiteral("h1"), 1),
                                     scanStation(QStringLiteral("h1"), 2)};
    const QList<RadioStation> refused{scanStation(QStringLiteral("h2"), 0), scanStation(QStringLiteral("h2"), 1)};
    QList<RadioStation> others;
    for (int i = 0; i < 6; ++i) others << scanStation(QStringLiteral("x%1").arg(i), 0);
    for (const RadioStation& s : silent) log.answers[s.streamUrl] = {3000ms, RadioProbeFailure::timedOut};
    for (const RadioStation& s : refused) log.answers[s.streamUrl] = {5ms, RadioProbeFailure::hardRefusal};
    // Sets the per-host ceiling that the scripted probe checks in this scan, where several
    // stations of one host are asked.
    log.hostLimit = 8;
    std::optional<RadioScanMeasurement> lentBeforeOwn;
    const RadioScanReport report =
        scan(false, {{QStringLiteral("favorites"), live + silent + refused}, {QStringLiteral("world"), others}});
    // Stops at the first update about h0's third station. That one must carry the answer lent by
    // its host; the station's own result replaces it later, which is why the final report has
    // viaHost false for the same URL.
    for (const RadioScanUpdate& update : updates)
        if (update.measurement && update.measurement->streamUrl == live[2].streamUrl) {
            lentBeforeOwn = update.measurement;
            break;
        }
    ASSERT_TRUE(lentBeforeOwn);
    EXPECT_TRUE(lentBeforeOwn->viaHost);
    EXPECT_TRUE(lentBeforeOwn->responded);
    // The silent representatives are retried once; h1 is confirmed with its second station; the
    // rest of h1 and h2 is never asked.
    EXPECT_EQ(log.firstByteAsked.count(silent[0].streamUrl), 2);
    EXPECT_EQ(log.firstByteAsked.count(silent[1].streamUrl), 1);
    EXPECT_EQ(log.firstByteAsked.count(silent[2].streamUrl), 0);
    EXPECT_EQ(log.firstByteAsked.count(refused[0].streamUrl), 2);
    EXPECT_EQ(log.firstByteAsked.count(refused[1].streamUrl), 0);
    EXPECT_FALSE(measured(report, live[2].streamUrl).viaHost);
    // Not asked itself, so its silence comes from its host. Two silent stations are enough to call
    // h1 unreachable, whereas a refusal settles h2 with its first station alone.
    const RadioScanMeasurement quiet = measured(report, silent[2].streamUrl);
    EXPECT_FALSE(quiet.responded);
    EXPECT_TRUE(quiet.viaHost);
    EXPECT_EQ(quiet.hostReachable, false);
    EXPECT_EQ(measured(report, refused[1].streamUrl).hostReachable, false);
    // Settled stations count as completed although they were not asked: 3 + 3 + 2 + 6 = 14.
    EXPECT_EQ(report.firstByteCompleted, report.firstByteTotal);
    EXPECT_EQ(report.firstByteTotal, 14);
    // Hosts of the first group go first.
    EXPECT_EQ(log.firstByteAsked.mid(0, 3),
              QStringList({live[0].streamUrl, silent[0].streamUrl, refused[0].streamUrl}));
}

TEST_F(RadioScanServiceTest, TellsRefusedTimedOutAndAnsweredHostsApart) {
    const QList<RadioStation> stations = spread(12, 12);
    log.answers[stations[0].streamUrl] = {10ms, RadioProbeFailure::hardRefusal};
    log.answers[stations[1].streamUrl] = {3000ms, RadioProbeFailure::timedOut};
    log.answers[stations[2].streamUrl] = {10ms, RadioProbeFailure::httpStatus};
    const RadioScanReport report = scan(true, {{QStringLiteral("world"), stations}});
    // A refusal proves the host unreachable, and an HTTP error proves it reachable because
    // something answered. A single timeout proves neither, so the value stays unknown.
    EXPECT_EQ(measured(report, stations[0].streamUrl).hostReachable, false);
    EXPECT_EQ(measured(report, stations[1].streamUrl).hostReachable, std::nullopt);
    EXPECT_EQ(measured(report, stations[2].streamUrl).hostReachable, true);
    EXPECT_TRUE(journal.contains(QStringLiteral("радар: молчит (HTTP 404 — ") + stations[2].streamUrl +
                                 QStringLiteral(") — ") + stations[2].streamUrl));
    // The counts cover all twelve stations, 9 + 1 + 1 + 1. The six seconds are the 3000 ms timeout
    // waited out twice, in the first round and in the retry. At most fifteen results come in,
    // fewer than the 24 needed for a judgement, so the limit ends at 40.
    EXPECT_TRUE(journal.last().startsWith(
        QStringLiteral("радар завершён за 6 с: ответили 9, стена (сервер недоступен) 1, снятые адреса 1, прочее "
                       "молчание 1; хватка в конце 40, сеть unknown")))
        << journal.last().toStdString();
}

TEST_F(RadioScanServiceTest, AJournalLineNeverShowsThePassword) {
    RadioStation secret = scanStation(QStringLiteral("h0"), 0);
    secret.streamUrl = QStringLiteral("http://dj:hunter2@h0/live");
    log.answers[secret.streamUrl] = {10ms, RadioProbeFailure::timedOut};
    scan(true, {{QStringLiteral("world"), {secret}}});
    // Checks every journal line, since the address could turn up in the failure text as well as in
    // the summary. The line after it makes sure that the address is still logged without its
    // credentials.
    for (const QString& line : journal) EXPECT_FALSE(line.contains(QStringLiteral("hunter2"))) << line.toStdString();
    EXPECT_TRUE(journal.join('\n').contains(QStringLiteral("http://h0/live")));
}

TEST_F(RadioScanServiceTest, CancellingStopsNewProbesAndKeepsWhatWasFinished) {
    const QList<RadioStation> stations = spread(200, 100);
    // Answers arrive 20 ms apart, so the cancel falls between them: station 22 takes 50 + 440 =
    // 490 ms and is in, station 23 would need 510 ms.
    for (int i = 0; i < stations.size(); ++i) log.answers[stations[i].streamUrl] = {std::chrono::milliseconds(50 + 20 * i)};
    const RadioScanReport report = scan(true, {{QStringLiteral("world"), stations}}, {}, false, true, [&] {
        // Holds at each later step too, so cancel is called again until the report arrives and has
        // to bear repeated calls.
        if (clock.now().time_since_epoch() >= 500ms) service.cancel();
    });
    EXPECT_TRUE(report.stopped);
    EXPECT_LT(log.firstByteAsked.size(), 80);
    EXPECT_GT(report.measurements.size(), 0);
    // Probes cut off in flight leave no measurement. Recording them as silent would blame stations
    // that merely had no time to answer, hence the check that each kept one responded.
    EXPECT_LT(report.measurements.size(), log.firstByteAsked.size());
    for (const auto& [url, m] : report.measurements) EXPECT_TRUE(m.responded);
    // Quality was requested, but a cancelled scan must not go on to that pass.
    EXPECT_TRUE(log.qualityAsked.isEmpty());
    EXPECT_EQ(updates.back().phase, RadioScanPhase::stopped);
}

TEST_F(RadioScanServiceTest, WaitsWhileAStationIsOpenedAndGoesOnAfterTwentyFourSeconds) {
    const QList<RadioStation> stations = spread(80, 80);
    // Held before the scan begins, so even the first round has to wait. The matching end comes
    // inside the callback at 30 seconds.
    gate->begin();
    bool sawNoProbe = false;
    int askedWhileHeld = 0;
    const RadioScanReport report = scan(true, {{QStringLiteral("world"), stations}}, {}, false, false, [&] {
        const auto now = clock.now().time_since_epoch();
        // Exact comparison works because the clock moves in 10 ms steps; 23990 is the last step
        // before the 24 second limit.
        if (now == 23990ms) sawNoProbe = log.firstByteAsked.isEmpty();
        if (now == 30000ms) {
            askedWhileHeld = int(log.firstByteAsked.size());
            gate->end();
        }
    });
    EXPECT_TRUE(sawNoProbe);
    // After the longest wait one round goes out, then the scan holds back again while the gate is held.
    EXPECT_EQ(askedWhileHeld, 40);
    EXPECT_EQ(report.firstByteCompleted, 80);
    ASSERT_GE(journal.size(), 4);
    EXPECT_EQ(journal[0], QStringLiteral("обход придержан: человек включает станцию (осталось спросить 80)"));
    EXPECT_EQ(journal[1], QStringLiteral("обход продолжен, стоял 24000 мс"));
    EXPECT_EQ(journal[2], QStringLiteral("обход придержан: человек включает станцию (осталось спросить 40)"));
    // The second wait starts once the first round is done, shortly after 24000 ms, and ends at
    // 30000 ms. It lasts a little under six seconds, so only the leading digits are compared.
    EXPECT_TRUE(journal[3].startsWith(QStringLiteral("обход продолжен, стоял 59")));
}

TEST_F(RadioScanServiceTest, AFailedQualityProbeStillCounts) {
    const QList<RadioStation> stations = spread(4, 4) << scanStation(QStringLiteral("hls"), 9, true);
    // Scripts a station that gives its first byte after 100 ms but fails the quality probe.
    log.answers[stations[1].streamUrl] = {100ms, std::nullopt, true};
    const RadioScanReport report = scan(true, {{QStringLiteral("hires"), stations}}, {}, false, true);
    EXPECT_EQ(report.qualityTotal, 4);  // the HLS stream is not listened to
    EXPECT_EQ(report.qualityCompleted, 4);
    // The failure is recorded as gaps without a completed check, and the station still counts
    // towards the completed total, so progress can reach its end.
    const RadioScanMeasurement failed = measured(report, stations[1].streamUrl);
    EXPECT_FALSE(failed.qualityChecked);
    EXPECT_TRUE(failed.hadGaps);
    EXPECT_TRUE(measured(report, stations[0].streamUrl).qualityChecked);
}

}  // namespace
