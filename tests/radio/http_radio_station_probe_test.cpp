// The stream probes against scripted loopback streams: the first byte's time and its limit, the
// listening window's rate, pauses and burst, the failures the scan tells apart, and cancellation.
#include "support/run_task.h"
#include "support/scripted_http_server.h"

#include "app/features/radio/data/http_radio_station_probe.h"
#include "app/features/radio/data/radio_quality_tally.h"
#include "app/features/radio/domain/radio_relay.h"
#include "app/features/radio/domain/radio_url_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;
using torvelina::Result;
using torvelina::radio::HttpRadioStationProbe;
using torvelina::radio::radioBurstSplit;
using torvelina::radio::RadioBurstSplit;
using torvelina::radio::RadioFirstByteProbeSample;
using torvelina::radio::RadioProbeFailure;
using torvelina::radio::radioProbeFailureOf;
using torvelina::radio::RadioProbeLimits;
using torvelina::radio::RadioQualityChunk;
using torvelina::radio::RadioQualityProbeSample;
using torvelina::radio::RadioQualityTally;
using torvelina::radio::RadioScanCancellationToken;
using torvelina::radio::RadioStation;
using torvelina::radio::radioUrlForText;

RadioStation probeStation(const QString& url) {
    RadioStation station;
    station.id = QStringLiteral("probe");
    station.name = QStringLiteral("Probe");
    station.streamUrl = url;
    return station;
}

// Runs every task at once on the event loop and hands back their results in order.
template <class T>
std::vector<std::optional<T>> runTogether(std::vector<QCoro::Task<T>> tasks) {
    std::vector<std::optional<T>> results(tasks.size());
    int left = int(tasks.size());
    auto drive = [](QCoro::Task<T> task, std::optional<T>* into, int* remaining) -> QCoro::Task<> {
        *into = co_await task;
        --*remaining;
    };
    std::vector<QCoro::Task<>> drivers;
    for (std::size_t i = 0; i < tasks.size(); ++i) drivers.push_back(drive(std::move(tasks[i]), &results[i], &left));
    QElapsedTimer guard;
    guard.start();
    while (left > 0 && guard.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return results;
}

TEST(RadioScanCancellationTokenTest, RunsCallbacksOnceInOrderAndLateOnesAtOnce) {
    RadioScanCancellationToken token;
    QStringList calls;
    token.onCancel([&] { calls << QStringLiteral("a"); });
    token.onCancel([&] { calls << QStringLiteral("b"); });
    token.cancel();
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(calls, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    token.onCancel([&] { calls << QStringLiteral("late"); });
    EXPECT_EQ(calls.last(), QStringLiteral("late"));
}

TEST(RadioUrlTextTest, LeavesTheUserInformationOut) {
    EXPECT_EQ(radioUrlForText(QStringLiteral("http://user:secret@radio.example:8000/live")),
              QStringLiteral("http://radio.example:8000/live"));
    EXPECT_EQ(radioUrlForText(QStringLiteral("http://radio.example/live")), QStringLiteral("http://radio.example/live"));
}

TEST(RadioBurstSplitTest, SplitsTheBurstFromTheSteadyRate) {
    // 40,000 bytes in the first 200 ms, then 16 bytes per millisecond.
    std::vector<RadioQualityChunk> chunks{{0, 20000}, {100, 20000}};
    for (int at = 200; at < 3000; at += 100) chunks.push_back({at + 100, 1600});
    EXPECT_EQ(radioBurstSplit(chunks, 3000), (RadioBurstSplit{2300, 128}));
    EXPECT_EQ(radioBurstSplit({{0, 50000}}, 3000), RadioBurstSplit{});
    EXPECT_EQ(radioBurstSplit({}, 3000), RadioBurstSplit{});
}

TEST(RadioBurstSplitTest, TallySeesAStallWhileItLasts) {
    RadioQualityTally tally(1500, 3000);
    tally.chunk(0, 100);
    tally.tick(1700);
    const RadioQualityProbeSample sample = tally.finish(1800, false);
    EXPECT_TRUE(sample.hadGaps);
    EXPECT_GE(sample.maxGapMs, 1700);
}

class HttpRadioStationProbeTest : public ::testing::Test {
protected:
    void SetUp() override { torvelina::radio::RadioRelay::setCurrent({}); }

    Result<RadioFirstByteProbeSample> firstByte(const QString& url, RadioProbeLimits limits = {}) {
        HttpRadioStationProbe probe(token, limits);
        return testing_support::runTask(probe.firstByte(probeStation(url)));
    }

    std::shared_ptr<RadioScanCancellationToken> token = std::make_shared<RadioScanCancellationToken>();
};

TEST_F(HttpRadioStationProbeTest, AsksForOneByteWithTheProbeHeaders) {
    for (const int status : {200, 206}) {
        ScriptedHttpServer server;
        server.script({ScriptedReply::stream({{0ms, status == 206 ? 1 : 4096}}, 0ms,
                                             ScriptedReply::StreamEnd::close, status)});
        const auto sample = firstByte(server.baseUrl() + QStringLiteral("/live"));
        ASSERT_TRUE(sample.ok()) << status << ": " << sample.errorMessage();
        EXPECT_GE(sample.value().elapsedMs, 1);
        EXPECT_EQ(sample.value().bytes, status == 206 ? 1 : 4096);
        ASSERT_EQ(server.requests().size(), 1);
        const auto& request = server.requests().front();
        EXPECT_EQ(request.header("range"), QByteArray("bytes=0-0"));
        EXPECT_TRUE(request.header("user-agent").startsWith("TorvelinaAudio/1.0 RadioScan"));
        EXPECT_EQ(request.header("accept"), QByteArray("audio/*,*/*;q=0.8"));
        EXPECT_EQ(request.header("icy-metadata"), QByteArray("0"));
    }
}

TEST_F(HttpRadioStationProbeTest, FollowsThreeRedirectsButNotFour) {
    for (const int hops : {3, 4}) {
        ScriptedHttpServer server;
        for (int i = 0; i < hops; ++i) server.script({ScriptedReply::redirect("/hop" + QByteArray::number(i))});
        server.script({ScriptedReply::stream({{0ms, 100}}, 0ms, ScriptedReply::StreamEnd::close)});
        const auto sample = firstByte(server.baseUrl() + QStringLiteral("/live"));
        EXPECT_EQ(sample.ok(), hops == 3) << hops;
        // The fourth hop is not followed: the last answer is the redirect itself.
        if (hops == 4) {
            EXPECT_EQ(server.requests().size(), 4);
        }
    }
}

TEST_F(HttpRadioStationProbeTest, TellsTheFailuresApart) {
    struct Case {
        const char* name;
        std::optional<ScriptedReply> reply;  // none: a closed port
        RadioProbeFailure kind;
    };
    const Case cases[] = {
        {"404", ScriptedReply::withStatus(404), RadioProbeFailure::httpStatus},
        {"503 with a body", ScriptedReply{ScriptedReply::Kind::answer, 503, "busy", "text/plain"}, RadioProbeFailure::httpStatus},
        {"reset", ScriptedReply::reset(), RadioProbeFailure::hardRefusal},
        {"closed port", std::nullopt, RadioProbeFailure::hardRefusal},
        {"silent", ScriptedReply::hang(), RadioProbeFailure::timedOut},
        {"empty body", ScriptedReply::stream({}, 0ms, ScriptedReply::StreamEnd::close), RadioProbeFailure::other},
    };
    RadioProbeLimits limits;
    limits.firstByte = 400ms;
    for (const Case& c : cases) {
        ScriptedHttpServer server;
        const QString url = server.baseUrl() + QStringLiteral("/live");
        // Every connection gets the same: the client may try a reset request again.
        if (c.reply)
            server.setFallback(*c.reply);
        else
            server.close();
        const auto sample = firstByte(url, limits);
        ASSERT_FALSE(sample.ok()) << c.name;
        EXPECT_EQ(radioProbeFailureOf(sample.error()), c.kind) << c.name << ": " << sample.errorMessage();
        const QString text = QString::fromStdString(sample.errorMessage());
        if (c.kind == RadioProbeFailure::httpStatus) {
            EXPECT_TRUE(text == QStringLiteral("HTTP 404 — ") + url || text == QStringLiteral("HTTP 503 — ") + url)
                << text.toStdString();
        }
        if (c.kind == RadioProbeFailure::timedOut) {
            EXPECT_EQ(text, QStringLiteral("Нет первого байта за 0 секунд"));
        }
    }
}

TEST_F(HttpRadioStationProbeTest, AnErrorTextNeverShowsThePassword) {
    ScriptedHttpServer server;
    server.script({ScriptedReply::withStatus(404)});
    QString url = server.baseUrl();
    url.replace(QStringLiteral("http://"), QStringLiteral("http://dj:hunter2@"));
    const auto sample = firstByte(url + QStringLiteral("/live"));
    ASSERT_FALSE(sample.ok());
    EXPECT_FALSE(QString::fromStdString(sample.errorMessage()).contains(QStringLiteral("hunter2")));
}

TEST_F(HttpRadioStationProbeTest, TheFirstByteLimitCoversHeadersAndFirstChunk) {
    // The link's limits at a fifth of their length: headers at 2.9 s and the first chunk at 3.2 s.
    ScriptedHttpServer normal;
    ScriptedHttpServer mobile;
    for (ScriptedHttpServer* server : {&normal, &mobile})
        server->script({ScriptedReply::stream({{60ms, 512}}, 580ms, ScriptedReply::StreamEnd::close)});
    RadioProbeLimits normalLimits;
    normalLimits.firstByte = 600ms;
    RadioProbeLimits mobileLimits;
    mobileLimits.firstByte = 1400ms;
    HttpRadioStationProbe normalProbe(token, normalLimits);
    HttpRadioStationProbe mobileProbe(token, mobileLimits);
    std::vector<QCoro::Task<Result<RadioFirstByteProbeSample>>> tasks;
    tasks.push_back(normalProbe.firstByte(probeStation(normal.baseUrl() + QStringLiteral("/a"))));
    tasks.push_back(mobileProbe.firstByte(probeStation(mobile.baseUrl() + QStringLiteral("/b"))));
    const auto results = runTogether(std::move(tasks));
    ASSERT_TRUE(results[0] && results[1]);
    ASSERT_FALSE(results[0]->ok());
    EXPECT_EQ(radioProbeFailureOf(results[0]->error()), RadioProbeFailure::timedOut);
    ASSERT_TRUE(results[1]->ok()) << results[1]->errorMessage();
    EXPECT_GE(results[1]->value().elapsedMs, 630);
    EXPECT_LT(results[1]->value().elapsedMs, 1400);
    EXPECT_EQ(HttpRadioStationProbe::firstByteLimitFor(true), 7000ms);
    EXPECT_EQ(HttpRadioStationProbe::firstByteLimitFor(false), 3000ms);
}

TEST_F(HttpRadioStationProbeTest, QualityMeasuresRateGapsAndBurstOverTheWindow) {
    // 128 kbit/s is 16 bytes per millisecond.
    using Chunks = std::vector<ScriptedReply::Chunk>;
    auto steady = [](std::chrono::milliseconds from, std::chrono::milliseconds to) {
        return ScriptedReply::steady(from, to, 16);
    };
    auto joined = [](Chunks a, const Chunks& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    Chunks burst = joined({{0ms, 80000}, {50ms, 80000}}, steady(100ms, 4000ms));
    // The last chunk before each pause comes at 700 ms.
    Chunks pauseLong = joined(steady(0ms, 750ms), steady(2300ms, 4000ms));
    Chunks pauseShort = joined(steady(0ms, 750ms), steady(2100ms, 4000ms));
    struct Case {
        const char* name;
        ScriptedReply reply;
    };
    const std::vector<Case> cases{
        {"burst", ScriptedReply::stream(burst)},
        {"pause 1.6 s", ScriptedReply::stream(pauseLong)},
        {"pause 1.4 s", ScriptedReply::stream(pauseShort)},
        {"end after 2 s", ScriptedReply::stream(steady(0ms, 2000ms), 0ms, ScriptedReply::StreamEnd::close)},
        {"one chunk", ScriptedReply::stream({{0ms, 50000}})},
        {"closes before data", ScriptedReply::stream({}, 0ms, ScriptedReply::StreamEnd::close)},
    };
    std::vector<std::unique_ptr<ScriptedHttpServer>> servers;
    HttpRadioStationProbe probe(token);
    std::vector<QCoro::Task<Result<RadioQualityProbeSample>>> tasks;
    for (const Case& c : cases) {
        servers.push_back(std::make_unique<ScriptedHttpServer>());
        servers.back()->script({c.reply});
        tasks.push_back(probe.quality(probeStation(servers.back()->baseUrl() + QStringLiteral("/live"))));
    }
    const auto results = runTogether(std::move(tasks));
    for (const auto& result : results) ASSERT_TRUE(result.has_value());
    for (std::size_t i = 0; i + 1 < results.size(); ++i)
        ASSERT_TRUE(results[i]->ok()) << cases[i].name << ": " << results[i]->errorMessage();
    const RadioQualityProbeSample& bursty = results[0]->value();
    EXPECT_FALSE(bursty.hadGaps);
    ASSERT_TRUE(bursty.burstMs && bursty.steadyKbps);
    EXPECT_NEAR(double(*bursty.burstMs), 9900.0, 700.0);
    EXPECT_NEAR(double(*bursty.steadyKbps), 128.0, 14.0);
    EXPECT_TRUE(results[1]->value().hadGaps);
    EXPECT_GE(results[1]->value().maxGapMs, 1550);
    EXPECT_FALSE(results[2]->value().hadGaps) << results[2]->value().maxGapMs;
    EXPECT_TRUE(results[3]->value().hadGaps);
    EXPECT_EQ(results[4]->value().burstMs, std::nullopt);
    EXPECT_EQ(results[4]->value().steadyKbps, std::nullopt);
    // A stream that closes before any data is a failed probe, not a cancelled one.
    ASSERT_FALSE(results[5]->ok());
    EXPECT_EQ(radioProbeFailureOf(results[5]->error()), RadioProbeFailure::other);
}

TEST_F(HttpRadioStationProbeTest, CancellingEndsListeningProbesAtOnce) {
    ScriptedHttpServer first;
    ScriptedHttpServer second;
    first.setFallback(ScriptedReply::stream(ScriptedReply::steady(0ms, 5000ms, 16)));
    second.setFallback(ScriptedReply::stream(ScriptedReply::steady(0ms, 5000ms, 16)));
    HttpRadioStationProbe probe(token);
    std::vector<QCoro::Task<Result<RadioQualityProbeSample>>> tasks;
    tasks.push_back(probe.quality(probeStation(first.baseUrl() + QStringLiteral("/a"))));
    tasks.push_back(probe.quality(probeStation(second.baseUrl() + QStringLiteral("/b"))));
    QTimer::singleShot(400ms, [token = token] { token->cancel(); });
    QElapsedTimer watch;
    watch.start();
    const auto results = runTogether(std::move(tasks));
    EXPECT_LT(watch.elapsed(), 2500);
    for (const auto& result : results) {
        ASSERT_TRUE(result && !result->ok());
        EXPECT_EQ(radioProbeFailureOf(result->error()), RadioProbeFailure::cancelled);
    }
    const auto late = testing_support::runTask(probe.firstByte(probeStation(first.baseUrl())));
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(radioProbeFailureOf(late.error()), RadioProbeFailure::cancelled);
}

}  // namespace
