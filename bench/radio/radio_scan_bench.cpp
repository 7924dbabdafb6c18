// The station scan and its probes: the first byte's time and the longest pause measured against
// scripted loopback delays (goal: within 15 ms), a quality probe on a 20 Mbit/s loopback stream
// counting every byte of its window, a real quick scan of 300 stations on 30 loopback hosts (wall
// time, the longest stall of the event loop, goal under 16 ms, and the state's publishes a second
// from progress while the scan runs, goal at most 8.5; the scan's start and its final phase are
// published at once besides and are counted in the figure of every publish), and probes per station of a scripted scan of 1,000 stations on 100 hosts
// with 30 % of them dead, quick and deep.

#include "app/features/radio/data/http_radio_station_probe.h"
#include "app/features/radio/data/radio_scan_service.h"
#include "app/features/radio/presentation/providers/radio_notifier.h"
#include "bench/support/bench_goals.h"
#include "tests/radio/scripted_radio_probe.h"
#include "tests/support/scripted_http_server.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

namespace tb = torvelina::bench;
using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;
using torvelina::radio::HttpRadioStationProbe;
using torvelina::radio::RadioScanCancellationToken;
using torvelina::radio::RadioStation;

// The number n makes the id and the name, which are the same text. Callers that build many
// stations pass a different n for each, so the ids stay distinct.
RadioStation benchStation(const QString& url, int n) {
    RadioStation station;
    station.id = QStringLiteral("bench%1").arg(n);
    station.name = station.id;
    station.streamUrl = url;
    return station;
}

// Runs the event loop until the task ends and hands back its value.
template <class T>
T awaitOnLoop(QCoro::Task<T> task) {
    // The empty optional doubles as the "not finished" flag: the driver coroutine fills it and the
    // loop below watches it.
    std::optional<T> out;
    // The lambda captures nothing and takes the task and the target as parameters. Parameters are
    // kept in the coroutine's own frame, so they stay valid across the suspension at co_await.
    auto drive = [](QCoro::Task<T> running, std::optional<T>* into) -> QCoro::Task<> { *into = co_await running; };
    // A QCoro task starts running when it is called. If the awaited task has already finished, the
    // value is set here and the loop below is not entered.
    auto driver = drive(std::move(task), &out);
    while (!out) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return std::move(*out);
}

// Each of the three iterations sets up a fresh server and runs both probes. The largest deviation
// over the iterations is what is held against the goals, so one bad iteration is enough to miss
// them.
void BM_ProbeTimingAgainstLoopbackDelays(benchmark::State& state) {
    double worstFirstByte = 0;
    double worstGap = 0;
    for (auto _ : state) {
        ScriptedHttpServer server;
        // Headers after 200 ms, the first chunk 100 ms later.
        server.script({ScriptedReply::stream({{100ms, 512}}, 200ms, ScriptedReply::StreamEnd::close)});
        // Then a stream with one pause of 800 ms.
        std::vector<ScriptedReply::Chunk> paused = ScriptedReply::steady(0ms, 500ms, 16);
        // The first part of the stream is scripted up to 500 ms and this part begins at 1300 ms.
        // The check below expects 850 ms between chunks, which puts the last chunk before the
        // pause at 450 ms.
        const auto after = ScriptedReply::steady(1300ms, 3500ms, 16);
        paused.insert(paused.end(), after.begin(), after.end());
        server.script({ScriptedReply::stream(paused)});
        auto token = std::make_shared<RadioScanCancellationToken>();
        HttpRadioStationProbe probe(token);
        // The probes run one after the other, in the order in which their replies were scripted
        // above. Swapping either pair would set a probe against the wrong delays.
        const auto first = awaitOnLoop(probe.firstByte(benchStation(server.baseUrl() + QStringLiteral("/a"), 0)));
        const auto quality = awaitOnLoop(probe.quality(benchStation(server.baseUrl() + QStringLiteral("/b"), 1)));
        // Leaving the function here also skips the goal reports below, so a failed probe is not
        // reported as a deviation of 0.
        if (!first.ok() || !quality.ok()) {
            state.SkipWithError("a probe failed");
            return;
        }
        // The expected 300 ms is 200 ms until the headers plus 100 ms until the first chunk. The
        // absolute value counts early and late alike: 291 ms and 309 ms are both 9 ms off, within
        // the 15 ms goal.
        worstFirstByte = std::max(worstFirstByte, std::abs(double(first.value().elapsedMs) - 300.0));
        worstGap = std::max(worstGap, std::abs(double(quality.value().maxGapMs) - 850.0));
    }
    tb::reportGoal("first byte: elapsedMs off the scripted 300 ms", worstFirstByte, "ms", tb::GoalDirection::atMost, 15);
    tb::reportGoal("quality: maxGapMs off the scripted 850 ms", worstGap, "ms", tb::GoalDirection::atMost, 15);
}
BENCHMARK(BM_ProbeTimingAgainstLoopbackDelays)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_QualityProbeAt20Mbit(benchmark::State& state) {
    double worstShortfall = 0;
    for (auto _ : state) {
        ScriptedHttpServer server;
        // 20 Mbit/s is 2,500 bytes per millisecond.
        server.script({ScriptedReply::stream(ScriptedReply::steady(0ms, 4000ms, 2500, 10ms))});
        auto token = std::make_shared<RadioScanCancellationToken>();
        HttpRadioStationProbe probe(token);
        const auto sample = awaitOnLoop(probe.quality(benchStation(server.baseUrl() + QStringLiteral("/s"), 0)));
        if (!sample.ok()) {
            state.SkipWithError("the probe failed");
            return;
        }
        // 2,500 bytes of 8 bits are 20,000 bits in a millisecond, which is 20,000 kbit/s.
        const double expectedKbps = 20000.0;
        // The shortfall is a percentage of the sent rate: a measured 19,400 kbit/s gives 600 /
        // 20,000, or 3 %, within the goal of 5. A rate above the sent one gives a negative number,
        // which the maximum with the starting 0 discards.
        worstShortfall = std::max(worstShortfall, (expectedKbps - double(sample.value().kbps)) / expectedKbps * 100.0);
    }
    tb::reportGoal("quality probe at 20 Mbit/s: rate below the sent rate", worstShortfall, "%", tb::GoalDirection::atMost, 5);
}
BENCHMARK(BM_QualityProbeAt20Mbit)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_RealQuickScan300On30Hosts(benchmark::State& state) {
    using namespace torvelina::radio;
    // The servers are held by pointer, so each stays at its address while the vector grows. They
    // are declared outside the loop and outlive the notifier that connects to them.
    std::vector<std::unique_ptr<ScriptedHttpServer>> hosts;
    for (int h = 0; h < 30; ++h) {
        hosts.push_back(std::make_unique<ScriptedHttpServer>(QHostAddress(QStringLiteral("127.0.1.%1").arg(h + 10))));
        // The start of the stream is staggered by 5 ms a host, from 0 ms on the first to 145 ms on
        // the last, so the answers do not all arrive at once.
        hosts.back()->setFallback(ScriptedReply::stream(ScriptedReply::steady(std::chrono::milliseconds(5 * h), 2000ms, 16)));
    }
    for (auto _ : state) {
        RadioNotifierDependencies deps;
        // A fixed list with one interface stands in for the machine's own, so the network type
        // does not depend on where the benchmark runs.
        deps.network = std::make_shared<RadioNetworkTypeService>(
            [] { return torvelina::Result<QList<RadioNetworkInterface>>(QList<RadioNetworkInterface>{{QStringLiteral("eth0")}}); });
        deps.scanService = std::make_shared<RadioScanService>(RadioScanService::httpProbes(), nullptr);
        auto notifier = std::make_shared<RadioNotifier>(std::move(deps));
        // The 300 stations come in as favorites, spread by n % 30 so that each host gets ten. This
        // is done before the listener is attached, which keeps publishes caused by it out of the
        // counts.
        for (int n = 0; n < 300; ++n)
            notifier->toggleFavorite(benchStation(hosts[std::size_t(n % 30)]->baseUrl() + QStringLiteral("/s%1").arg(n), n));
        int publishes = 0, progress = 0;
        QElapsedTimer running;
        qint64 runningMs = 0;
        auto counting = notifier->listen([&](const RadioState& s) {
            // The first publish is the scan's start; the progress ones follow until the final phase.
            if (publishes++ == 0) {
                running.start();
                return;
            }
            // The elapsed time is taken at each progress publish, so the rate is divided by the
            // time from the first publish to the last progress one, without the tail of the scan.
            // For example, 40 progress publishes with the last at 5,000 ms give 8.0 a second,
            // under the goal of 8.5.
            if (isScanRunning(s.scanPhase)) {
                ++progress;
                runningMs = running.elapsed();
            }
        });
        QElapsedTimer loopGap;
        qint64 longestStall = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        // A tick is due every millisecond, and restart() returns the time since the previous one.
        // If a handler holds the loop for 20 ms, the next tick comes late and records that gap.
        // The normal interval of about 1 ms is part of the reading.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, loopGap.restart());
        });
        QElapsedTimer wall;
        wall.start();
        // This timer must be started before the first tick, because restart() on a QElapsedTimer
        // that was never started is undefined.
        loopGap.start();
        ticker.start(1);
        notifier->startScan(false, false);
        // The scan needs this loop to process its events. The limit of 60 s keeps a scan that does
        // not complete from holding the benchmark forever.
        while (notifier->state().scanPhase != RadioScanPhase::completed && wall.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ticker.stop();
        const double seconds = double(wall.elapsed()) / 1000.0;
        tb::reportFigure("real quick scan of 300 stations on 30 hosts: wall time", seconds, "s");
        tb::reportGoal("real quick scan: longest event-loop stall", double(longestStall), "ms", tb::GoalDirection::atMost, 16);
        tb::reportFigure("real quick scan: state publishes per second, start and end included", double(publishes) / seconds, "/s");
        tb::reportGoal("real quick scan: progress publishes per second while it runs",
                       runningMs > 0 ? 1000.0 * progress / double(runningMs) : 0.0, "/s", tb::GoalDirection::atMost, 8.5);
        // The listener refers to counters and timers of this iteration, so the notifier is
        // disposed while they still exist.
        notifier->dispose();
    }
}
BENCHMARK(BM_RealQuickScan300On30Hosts)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScriptedScanProbesPerStation(benchmark::State& state) {
    using namespace torvelina::radio;
    // The argument picks the scan: Arg(0) is the quick one and Arg(1) the deep one.
    const bool deep = state.range(0) != 0;
    for (auto _ : state) {
        // Time in this scan is simulated: the clock moves only when the loop below advances it, so
        // the 3,000 ms timeouts of dead hosts cost 300 steps instead of real seconds.
        torvelina::ManualClock clock;
        testing_support::ProbeLog log;
        log.hostLimit = 8;
        QList<RadioStation> stations;
        // The 1,000 stations fall ten to a host, so the 30 dead hosts account for 300 of them. The
        // others answer after 130 to 499 ms: station 250 is on host 50 and answers after 100 + 250
        // = 350 ms.
        for (int n = 0; n < 1000; ++n) {
            const QString url = QStringLiteral("http://h%1.example.org/s%2").arg(n % 100).arg(n);
            stations << benchStation(url, n);
            // Hosts 0..29 are dead: nothing comes within the limit.
            if (n % 100 < 30) log.answers[url] = {3000ms, RadioProbeFailure::timedOut};
            else log.answers[url] = {std::chrono::milliseconds(100 + n % 400)};
        }
        RadioScanService service(
            [&](std::shared_ptr<RadioScanCancellationToken> token, bool) -> std::shared_ptr<RadioStationProbe> {
                // Each probe is given the same clock and log, so the requests of the whole scan
                // are gathered in one place.
                return std::make_shared<testing_support::ScriptedProbe>(clock, log, std::move(token));
            },
            nullptr, clock, [](const QString&) {});
        std::optional<RadioScanReport> report;
        // The driver fills the optional as in awaitOnLoop, but that helper cannot be used here: it
        // does not advance the manual clock, and the scan would wait for time that does not pass.
        auto drive = [](QCoro::Task<RadioScanReport> task, std::optional<RadioScanReport>* into) -> QCoro::Task<> {
            *into = co_await task;
        };
        auto running = drive(service.scan(deep, {{QStringLiteral("world"), stations}}, {}, {}, false, false), &report);
        while (!report) {
            // Several rounds run before time moves on, so work queued by one round can be handled
            // in the next at the same simulated time.
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            clock.advance(10ms);
        }
        tb::reportFigure(deep ? "scripted deep scan, 1,000 stations, 30 % dead: probes per station"
                              : "scripted quick scan, 1,000 stations, 30 % dead: probes per station",
                         double(log.firstByteAsked.size()) / 1000.0, "");
    }
}
BENCHMARK(BM_ScriptedScanProbesPerStation)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
