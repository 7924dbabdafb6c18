// Range reads against the loopback HTTPS stand-in: what each kind of answer gives, the length a
// source learns, a server that ignores ranges read only as far as asked, and the request limit.

#include "app/core/network/cloud_http_client.h"
#include "app/features/cloud/data/http_range_source.h"
#include "app/core/utils/test_time_scale.h"
#include "support/https_stand_in.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>

namespace torvelina {
namespace {

using testing_support::HttpsStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;
using Body = StandInAnswer::Body;
using cloud::HttpRangeSource;

// Distinct bytes at every offset, so a range from the wrong place shows.
QByteArray patterned(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The multiple of 7 alone would repeat every 256 bytes; adding i / 251 breaks that. Offset 0
    // gives 0, while offset 256 gives 1792 + 1, which is 1 in the low byte.
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// A 206 as a server answers the asked range, changed by `change`.
StandInAnswer partial(const StandInRequest& request, const QByteArray& file, auto change) {
    StandInAnswer answer = StandInAnswer::ranged(request, file);
    // Runs after the body is filled in, so a change can note the full size before cutting the
    // body.
    change(answer);
    return answer;
}

class HttpRangeSourceTest : public ::testing::Test {
protected:
    // Waits of 15 s become 1.5 s.
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        ::setenv(kTestTimeScaleVariable, "10", 1);
    }
    // The variable belongs to the whole process, so it is removed to leave the waits of later
    // tests at full length.
    void TearDown() override { ::unsetenv(kTestTimeScaleVariable); }

    QUrl url() const { return QUrl(QStringLiteral("https://") + server.authority() + QStringLiteral("/song.flac?token=secret")); }

    HttpsStandIn server;
    std::unique_ptr<CloudHttpClient> client = CloudHttpClient::create(HttpsStandIn::caPem());
    // Longer than one read-ahead, so near and far reads differ, yet short enough that offset
    // 200,000 lies past the end and draws a 416.
    const QByteArray file = patterned(100'000);
};

TEST_F(HttpRangeSourceTest, EachKindOfAnswerGivesItsBytesAndItsLength) {
    const struct Row {
        const char* name;
        std::function<StandInAnswer(const StandInRequest&, const QByteArray&)> answer;
        std::int64_t offset, length;
        QByteArray expected;
        // What knownLength() gives after the read. It is separate from the bytes: a read may
        // return nothing and still teach the length, or the other way round.
        std::optional<std::int64_t> learned;
    } rows[] = {
        {"206 with bytes a-b/total", [](const auto& r, const auto& f) { return StandInAnswer::ranged(r, f); }, 100, 8192,
         file.mid(100, 8192), 100'000},
        {"206 near the end gives fewer", [](const auto& r, const auto& f) { return StandInAnswer::ranged(r, f); }, 99'000,
         8192, file.mid(99'000), 100'000},
        {"206 of an unknown total",
         [](const auto& r, const auto& f) {
             // The asterisk stands for an unknown total, so the bytes are accepted but no length
             // is learned.
             return partial(r, f, [](StandInAnswer& a) { a.headers = {{"Content-Range", "bytes 0-8191/*"}}; });
         },
         0, 8192, file.left(8192), std::nullopt},
        {"200 from offset 0 gives the head",
         [](const auto&, const auto& f) { return StandInAnswer{200, f, "audio/flac"}; }, 0, 8192, file.left(8192),
         100'000},
        {"200 from a later offset gives nothing",
         [](const auto&, const auto& f) { return StandInAnswer{200, f, "audio/flac"}; }, 500, 10, QByteArray(), 100'000},
        {"416 gives nothing", [](const auto& r, const auto& f) { return StandInAnswer::ranged(r, f); }, 200'000, 10,
         QByteArray(), std::nullopt},
        {"404 gives nothing", [](const auto&, const auto&) { return StandInAnswer::withStatus(404); }, 0, 10, QByteArray(),
         std::nullopt},
        {"a range from another start is refused",
         [](const auto&, const auto& f) {
             // The read starts at 100 while this answer starts at 0. Its bytes are refused, and
             // the total it names is not learned either.
             return StandInAnswer{206, f.left(8192), "audio/flac", Body::whole, {{"Content-Range", "bytes 0-8191/100000"}}};
         },
         100, 8192, QByteArray(), std::nullopt},
        {"a 206 without its range is refused",
         [](const auto&, const auto& f) { return StandInAnswer{206, f.left(10), "audio/flac"}; }, 0, 10, QByteArray(),
         std::nullopt},
        {"a stall after 3000 bytes gives them once the body wait ends",
         [](const auto& r, const auto& f) {
             return partial(r, f, [](StandInAnswer& a) {
                 // The full size is promised before the body is cut, so the client goes on
                 // expecting the rest. The order of these two lines matters.
                 a.contentLength = a.body.size();
                 a.body.truncate(3000);
                 // With the connection left open nothing signals an end, so it is the wait that
                 // finishes the read, and the 3000 bytes count. The next row lets the connection
                 // close instead, which makes the same 3000 bytes a failure.
                 a.closeAfterBody = false;
             });
         },
         0, 8192, file.left(3000), 100'000},
        {"a body cut short is a failed read",
         [](const auto& r, const auto& f) {
             return partial(r, f, [](StandInAnswer& a) {
                 a.contentLength = a.body.size();
                 a.body.truncate(3000);
             });
         },
         0, 8192, QByteArray(), 100'000},
        {"a slow drip arrives whole",
         [](const auto& r, const auto& f) {
             return partial(r, f, [](StandInAnswer& a) {
                 a.kind = Body::drip;
                 // Pieces of 1000 bytes: the 8192 asked for are complete with the ninth.
                 a.dripBytes = 1000;
                 a.dripMs = 30;
             });
         },
         50, 8192, file.mid(50, 8192), 100'000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.setHandler([&](const StandInRequest& r) { return row.answer(r, file); });
        // The rows share one server, so each counts its requests from here.
        const qsizetype before = server.requests().size();
        // A new source for each row, as a source keeps its last answer and the length it learned.
        HttpRangeSource source(*client, url());
        EXPECT_EQ(testing_support::runTask(source.read(row.offset, row.length)), row.expected);
        EXPECT_EQ(source.knownLength(), row.learned);
        ASSERT_EQ(server.requests().size(), before + 1);
        // Short reads are widened to the read-ahead size, and the last offset of a range is
        // inclusive, hence the - 1. The range is not cut to the file's length, even for the read
        // at 99,000.
        const std::int64_t asked = std::max(row.length, HttpRangeSource::kReadAheadBytes);
        EXPECT_EQ(server.requests().back().header("range"),
                  "bytes=" + QByteArray::number(row.offset) + '-' + QByteArray::number(row.offset + asked - 1));
    }
}

TEST_F(HttpRangeSourceTest, AStalledBodyEndsAtItsScaledWait) {
    EXPECT_EQ(HttpRangeSource::bodyWaitFor(8192), std::chrono::seconds(15));
    // The wait grows with the length asked for. Both values are given before scaling.
    EXPECT_EQ(HttpRangeSource::bodyWaitFor(250'000), std::chrono::seconds(17));
    server.setHandler([&](const StandInRequest& r) {
        return partial(r, file, [](StandInAnswer& a) {
            a.contentLength = a.body.size();
            a.body.truncate(10);
            a.closeAfterBody = false;
        });
    });
    HttpRangeSource source(*client, url());
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(testing_support::runTask(source.read(0, 8192)), file.left(10));
    // 15 s divided by the scale of 10 is 1500 ms. The lower bound leaves a little room for timers;
    // the upper one stays far below the unscaled 15 s.
    EXPECT_GE(waited.elapsed(), 1400);
    EXPECT_LT(waited.elapsed(), 5000);
}

TEST_F(HttpRangeSourceTest, AServerThatIgnoresRangesIsDroppedOnceTheAskedBytesArrived) {
    const QByteArray big = patterned(50 * 1000 * 1000);
    // Answers 200 with the whole file whatever range was asked. The paced body leaves the client
    // time to hang up before much of it has been sent.
    server.setHandler([&](const StandInRequest&) { return StandInAnswer{200, big, "audio/flac", Body::paced}; });
    HttpRangeSource source(*client, url());
    EXPECT_EQ(testing_support::runTask(source.read(0, 8192)), big.left(8192));
    EXPECT_EQ(source.knownLength(), big.size());
    // Counted as written on the server's side, which takes in what both kernels' socket buffers
    // hold on loopback (megabytes under load): far from the file, never near it.
    EXPECT_LT(server.bodyBytesSent(), 16 << 20) << "the whole file is never fetched";
    EXPECT_EQ(testing_support::runTask(source.read(100'000, 10)), QByteArray()) << "a 200 there is the file's head";
    // The second read did reach the server, since offset 100,000 is not in the first answer; only
    // its result was discarded.
    EXPECT_EQ(source.requestsMade(), 2);
}

TEST_F(HttpRangeSourceTest, TheLengthIsLearnedOnceAndAGivenOneSavesRequests) {
    int answers = 0;
    server.setHandler([&](const StandInRequest& r) {
        // Only the first answer hides the total; the later ones name it.
        if (answers++ == 0) return partial(r, file, [](StandInAnswer& a) { a.headers = {{"Content-Range", "bytes 0-9/*"}}; });
        return StandInAnswer::ranged(r, file);
    });
    HttpRangeSource unknown(*client, url(), 0);
    EXPECT_EQ(unknown.knownLength(), std::nullopt) << "a given length of 0 is unknown";
    EXPECT_EQ(testing_support::runTask(unknown.read(0, 10)), file.left(10));
    EXPECT_EQ(unknown.knownLength(), std::nullopt);
    // Offset 70,000 lies outside the first answer, so a second request goes out, and its total is
    // the one learned.
    EXPECT_EQ(testing_support::runTask(unknown.read(70'000, 10)), file.mid(70'000, 10));
    EXPECT_EQ(unknown.knownLength(), 100'000);

    // The given length is deliberately smaller than the file. A read at 1000 then starts exactly
    // at the end and needs no request; a negative offset and a zero length need none either.
    HttpRangeSource known(*client, url(), 1000);
    const qsizetype asked = server.requests().size();
    EXPECT_EQ(testing_support::runTask(known.read(1000, 10)), QByteArray());
    EXPECT_EQ(testing_support::runTask(known.read(-1, 10)), QByteArray());
    EXPECT_EQ(testing_support::runTask(known.read(0, 0)), QByteArray());
    EXPECT_EQ(server.requests().size(), asked) << "nothing to ask";
}

TEST_F(HttpRangeSourceTest, SmallReadsInsideTheLastAnswerAskNothingAndThe33rdRequestIsRefused) {
    // Forty read-aheads long, so the reads up to and past the request limit all fall inside the
    // file.
    const QByteArray large = patterned(40 * HttpRangeSource::kReadAheadBytes);
    server.setHandler([&](const StandInRequest& r) { return StandInAnswer::ranged(r, large); });
    HttpRangeSource source(*client, url());
    EXPECT_EQ(testing_support::runTask(source.read(0, 10)), large.left(10));
    EXPECT_EQ(testing_support::runTask(source.read(4, 4)), large.mid(4, 4));
    // 60,000 + 5,536 is 65,536, so the held answer has to reach at least that far.
    EXPECT_EQ(testing_support::runTask(source.read(60'000, 5536)), large.mid(60'000, 5536));
    EXPECT_EQ(server.requests().size(), 1) << "the first answer held them";
    // Starts at 1 because the reads above have used one request.
    for (int i = 1; i < HttpRangeSource::kMaxRequests; ++i) {
        // The answer before this one began at (i - 1) read-aheads plus 1 and ends at i
        // read-aheads, so this is the first byte it lacks and each turn costs a request.
        const std::int64_t at = i * HttpRangeSource::kReadAheadBytes + 1;
        ASSERT_EQ(testing_support::runTask(source.read(at, 1)), large.mid(at, 1)) << i;
    }
    // Well inside the file, so it is the request limit and not the end of the file that gives
    // nothing.
    EXPECT_EQ(testing_support::runTask(source.read(39 * HttpRangeSource::kReadAheadBytes, 1)), QByteArray());
    EXPECT_EQ(testing_support::runTask(source.read(-5, 1)), QByteArray());
    EXPECT_EQ(server.requests().size(), HttpRangeSource::kMaxRequests);
    EXPECT_EQ(source.requestsMade(), HttpRangeSource::kMaxRequests);
}

TEST_F(HttpRangeSourceTest, NoAnswerHeadWithinTheWaitAndPlainHttpGiveNothing) {
    server.setHandler([](const StandInRequest&) { return StandInAnswer{200, {}, {}, Body::silent}; });
    HttpRangeSource silent(*client, url());
    EXPECT_EQ(testing_support::runTask(silent.read(0, 10)), QByteArray());
    // Same server and port, but the scheme alone is enough to give nothing, before a request is
    // sent.
    HttpRangeSource plain(*client, QUrl(QStringLiteral("http://") + server.authority() + QStringLiteral("/a.flac")));
    const qsizetype asked = server.requests().size();
    EXPECT_EQ(testing_support::runTask(plain.read(0, 10)), QByteArray());
    EXPECT_EQ(server.requests().size(), asked);
}

}  // namespace
}  // namespace torvelina
