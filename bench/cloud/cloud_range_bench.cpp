// Range reads against the loopback HTTPS stand-in: what a client takes of a server that ignores ranges
// for one 8 KiB head read of a 50 MB file (and what that server wrote to its socket), how many requests an embedded-picture read of an MP3 (1 MB
// picture) and a FLAC (PICTURE block) takes, and the p50/p95 of 8 KiB and 256 KiB reads at 0 and
// 50 ms of added delay.

#include "app/core/audio/embedded_artwork.h"
#include "app/core/network/cloud_http_client.h"
#include "app/features/cloud/data/http_range_source.h"
#include "bench/support/bench_goals.h"
#include "support/https_stand_in.h"
#include "support/run_task.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

namespace tb = torvelina::bench;
using testing_support::HttpsStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

// Makes an application object only if there is none; when main has already made its QApplication,
// this does nothing. One made here is never deleted, so it serves the benchmarks that follow.
void ensureApplication() {
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // have to be static rather than locals of this call.
    static int argc = 1;
    static char name[] = "bench_cloud";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

QByteArray bigEndian32(quint32 value) {
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

// The result is exactly `size` bytes, four of signature and the rest filler, so size must be at
// least 4. It begins like a JPEG but cannot be decoded as a picture.
QByteArray jpegBytes(qsizetype size) { return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(size - 4, 'j'); }

// An ID3v2.3 tag with one APIC frame, then MPEG frame bytes.
QByteArray mp3WithPicture(const QByteArray& picture) {
    // The length 14 is given because the literal contains zero bytes, at which a plain C string
    // would end. It counts the text encoding (1), the MIME type with its terminator (11), the
    // picture type (1) and an empty description (1).
    const QByteArray frameBody = QByteArray("\0image/jpeg\0\x03\0", 14) + picture;
    // In version 2.3 the frame size is a plain big-endian number that leaves out the frame's own
    // 10-byte header; two flag bytes follow it.
    const QByteArray frame = "APIC" + bigEndian32(quint32(frameBody.size())) + QByteArray(2, '\0') + frameBody;
    const quint32 size = quint32(frame.size());
    QByteArray syncsafe(4, '\0');
    // The tag size, unlike the frame size, keeps the top bit of each byte clear and stores 7 bits
    // per byte. A 1 MiB picture gives a frame of 1,048,600 bytes, stored as 00 40 00 18: 64 *
    // 16384 + 24.
    for (int i = 0; i < 4; ++i) syncsafe[3 - i] = char((size >> (7 * i)) & 0x7f);
    return QByteArray("ID3\x03\0\0", 6) + syncsafe + frame + QByteArray(2'000'000, '\xFB');
}

// A PICTURE block has eight 32-bit fields and a 10-byte MIME type around the picture, 42 bytes in
// all. The MIME length field must match the text after it, or every later field would be read from
// the wrong place.
QByteArray flacWithPicture(const QByteArray& picture) {
    const QByteArray block = bigEndian32(3) + bigEndian32(10) + "image/jpeg" + bigEndian32(0) + bigEndian32(1) +
                             bigEndian32(1) + bigEndian32(24) + bigEndian32(0) +
                             bigEndian32(quint32(picture.size())) + picture;
    // The STREAMINFO block comes first, as FLAC requires, with its length of 34. In the next
    // header 0x80 marks the last metadata block and 6 is the PICTURE type. Block lengths have 24
    // bits, so mid(1) drops the top byte: 307,242 becomes 04 B0 2A. A block of 16 MiB or more
    // would not fit.
    return QByteArray("fLaC\x00\x00\x00\x22", 8) + QByteArray(34, '\x01') + char(0x80 | 6) +
           bigEndian32(quint32(block.size())).mid(1) + block + QByteArray(2'000'000, '\x55');
}

void BM_HeadReadOfARangeIgnoringServer(benchmark::State& state) {
    ensureApplication();
    const QByteArray file(50 * 1000 * 1000, 'f');
    // Answers 200 with the whole file whatever range was asked for, so it is up to the client to
    // stop taking the body.
    HttpsStandIn server([&](const StandInRequest&) { return StandInAnswer{200, file, "audio/flac", StandInAnswer::Body::paced}; });
    auto client = torvelina::CloudHttpClient::create(HttpsStandIn::caPem());
    const QUrl url(QStringLiteral("https://") + server.authority() + QStringLiteral("/big.flac"));
    qint64 reads = 0;
    for (auto _ : state) {
        // A new source for each read, so nothing an earlier source may hold can answer it.
        torvelina::cloud::HttpRangeSource source(*client, url);
        benchmark::DoNotOptimize(testing_support::runTask(source.read(0, 8192)).size());
        ++reads;
    }
    // Turns byte totals over all iterations into KiB per read: 2,621,440 bytes over 20 reads are
    // 128 KiB. The max keeps the divisor above zero if no read ran.
    const double perRead = 1024.0 * double(std::max<qint64>(1, reads));
    const double sentKib = double(server.bodyBytesSent()) / perRead;
    const double takenKib = double(server.bytesTakenByClients()) / perRead;
    state.counters["serverKiB"] = sentKib;
    state.counters["takenKiB"] = takenKib;
    // On loopback the server's socket takes much more than the client ever receives: its kernel
    // send buffer fills before the client's abort arrives. The goal is on what the client took off
    // the wire (TCP's acknowledged bytes); what the server wrote is shown beside it.
    tb::reportFigure("server KiB written to its socket per read(0, 8192) of a range-ignoring 50 MB body", sentKib,
                     "KiB");
    tb::reportGoal("client KiB taken off the wire per read(0, 8192) of a range-ignoring 50 MB body", takenKib, "KiB",
                   tb::GoalDirection::atMost, 256.0);
}
// With a fixed iteration count the function runs once, so its figure and goal are reported once
// and not for each trial run of the library.
BENCHMARK(BM_HeadReadOfARangeIgnoringServer)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EmbeddedPictureRequests(benchmark::State& state) {
    ensureApplication();
    const bool mp3 = state.range(0) == 0;
    // Argument 0 selects the MP3 with a 1 MiB picture, 1 the FLAC with 300 KiB. Both files have 2
    // MB of filler after the picture, which a picture read has no need of.
    const QByteArray file = mp3 ? mp3WithPicture(jpegBytes(1024 * 1024)) : flacWithPicture(jpegBytes(300 * 1024));
    HttpsStandIn server([&](const StandInRequest& r) { return StandInAnswer::ranged(r, file); });
    auto client = torvelina::CloudHttpClient::create(HttpsStandIn::caPem());
    const QUrl url(QStringLiteral("https://") + server.authority() + (mp3 ? QStringLiteral("/a.mp3") : QStringLiteral("/a.flac")));
    qint64 reads = 0;
    bool found = true;
    for (auto _ : state) {
        torvelina::cloud::HttpRangeSource source(*client, url);
        const auto picture = testing_support::runTask(
            torvelina::audio::readEmbeddedPicture(source, mp3 ? QStringLiteral(".mp3") : QStringLiteral(".flac")));
        // Once false it stays false, so a single read without a picture marks the whole run as
        // failed.
        found = found && picture.has_value();
        ++reads;
    }
    // The server's list covers all iterations, hence the division: 30 requests over 10 reads give
    // 3, within the limit of 4.
    const double requests = double(server.requests().size()) / double(std::max<qint64>(1, reads));
    state.counters["requests"] = requests;
    if (!found) state.SkipWithError("no picture found");
    tb::reportGoal(std::string("requests per embedded-picture read of ") + (mp3 ? "an MP3 (1 MB picture)" : "a FLAC"),
                   requests, "requests", tb::GoalDirection::atMost, 4.0);
}
BENCHMARK(BM_EmbeddedPictureRequests)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RangeReadLatency(benchmark::State& state) {
    ensureApplication();
    const qint64 length = state.range(0);
    const int delayMs = int(state.range(1));
    const QByteArray file(10 * 1000 * 1000, 'r');
    HttpsStandIn server([&](const StandInRequest& r) {
        StandInAnswer answer = StandInAnswer::ranged(r, file);
        answer.delayMs = delayMs;
        return answer;
    });
    auto client = torvelina::CloudHttpClient::create(HttpsStandIn::caPem());
    const QUrl url(QStringLiteral("https://") + server.authority() + QStringLiteral("/song.flac"));
    std::vector<double> ms;
    qint64 offset = 0;
    for (auto _ : state) {
        torvelina::cloud::HttpRangeSource source(*client, url);
        QElapsedTimer timer;
        // Started after the source is made, so the samples cover the read alone, while the
        // benchmark's own time also includes making the source.
        timer.start();
        benchmark::DoNotOptimize(testing_support::runTask(source.read(offset, length)).size());
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Moves each read to another part of the file. The modulus keeps offset + length inside
        // it: for 8192 bytes it is 9,991,808, so the ninth step wraps from 9,876,536 to 1,119,295.
        offset = (offset + 1'234'567) % (file.size() - length);
    }
    std::sort(ms.begin(), ms.end());
    // Needs the sorted samples. With 40 of them p50 takes index 20 and p95 index 38; the min keeps
    // the index inside the vector, and an empty one yields 0.
    const auto at = [&ms](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    const std::string name = std::to_string(length / 1024) + " KiB read at " + std::to_string(delayMs) + " ms delay";
    tb::reportFigure(name + ", p50", at(0.5), "ms");
    tb::reportFigure(name + ", p95", at(0.95), "ms");
}
// The pairs are read length and delay in ms. The 40 iterations also set the number of samples, so
// p95 rests on the two slowest reads.
BENCHMARK(BM_RangeReadLatency)
    ->Args({8192, 0})
    ->Args({262144, 0})
    ->Args({8192, 50})
    ->Args({262144, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

}  // namespace
