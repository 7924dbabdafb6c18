// The decoder thread with a live item against a local ICY server: what the engine's state
// learns from the stream, and how the end of a stream that has sounded is reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/support/result_text.h"
#include "engine_fixtures.h"
#include "fake_engine_clock.h"
#include "host/engine/decoder_worker.h"
#include "icy_test_server.h"
#include "wait_until.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using test::IcyReply;
using test::IcyTestServer;
using test::waitUntil;

std::string mp3Bytes(const char* name = "tone_44100.mp3") {
    std::ifstream file(test::fixturePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Holds what the worker writes to by reference. Tests declare it before the worker, so it is
// destroyed after it.
struct LiveRig {
    PcmRingBuffer ring{PcmRingBuffer::kNetworkCapacityFrames};
    LiveStreamStatus status;
    LiveGate gate;

    LiveRig() {
        // Leaves the state at Connecting, which the first test checks before any worker has
        // started.
        status.resetForNewStream();
        gate.reset();
    }
};

LiveStreamRequest requestFor(const std::string& url) {
    LiveStreamRequest request;
    request.url = url;
    request.options.openTimeoutMs = 3000;
    request.options.readTimeoutMs = 3000;
    return request;
}

TEST(LiveDecoderWorker, StationNameBitrateAndChangingTitlesReachTheState) {
    IcyReply reply;
    reply.body = mp3Bytes();
    reply.metaIntervalBytes = 4096;
    // One title follows each full 4096 bytes of audio, so the third needs at least 12288 bytes. It
    // then repeats, which makes it a stable thing to wait for. Its raw non-ASCII bytes, like those
    // of the station name, are expected back unchanged.
    reply.titles = {"Morning show", "News", "\xCF\xF0\xE8\xE2\xE5\xF2"};
    reply.headers = {{"icy-name", "\xD0\xE0\xE4\xE8\xEE"}, {"icy-br", "128"}};
    // Stalling one byte before the end keeps the connection open, so the stream neither ends nor
    // reconnects while the state is examined.
    reply.stallAfterBytes = reply.body.size() - 1;
    IcyTestServer server({reply});
    LiveRig rig;
    DecoderWorker worker(rig.ring);
    EXPECT_EQ(rig.status.state(), LiveState::Connecting);
    LiveStreamRequest request = requestFor(server.url());
    request.options.readTimeoutMs = 500;  // the last packet waits for the silent line to time out
    ASSERT_TRUE(worker.startLive(request, rig.status, rig.gate).ok());

    ASSERT_TRUE(waitUntil([&] { return rig.status.texts().title == "\xCF\xF0\xE8\xE2\xE5\xF2"; }));
    EXPECT_EQ(rig.status.state(), LiveState::Buffering);
    EXPECT_EQ(rig.status.streamRateHz(), 44100u);
    // Three seconds of sound at the stream's rate: 132300 frames at 44100 Hz.
    EXPECT_EQ(rig.gate.startGoalFrames(), 3u * 44100u);
    const LiveStreamTexts texts = rig.status.texts();
    EXPECT_EQ(texts.station, "\xD0\xE0\xE4\xE8\xEE");
    EXPECT_EQ(texts.bitrateKbps, 128);
    EXPECT_EQ(texts.codecName, "mp3float");
    EXPECT_TRUE(texts.error.empty());
    // More than one second must have been decoded. The state is still Buffering because nothing
    // here drains the ring.
    EXPECT_GT(rig.ring.fillFrames(), 44100u);

    worker.stop();
    EXPECT_EQ(rig.status.state(), LiveState::Buffering) << "stopping is not a failure";
    EXPECT_FALSE(rig.ring.endOfStream());
}

TEST(LiveDecoderWorker, MeasuresNetworkSpeedAndTheStreamsBitrate) {
    IcyReply reply;
    reply.body = mp3Bytes("ramp_20s.mp3");  // 192 kbit/s
    reply.stallAfterBytes = reply.body.size() - 1;
    IcyTestServer server({reply});
    LiveRig rig;
    DecoderWorker worker(rig.ring);
    LiveStreamRequest request = requestFor(server.url());
    request.options.readTimeoutMs = 500;
    ASSERT_TRUE(worker.startLive(request, rig.status, rig.gate).ok());
    // First only asks that both figures appear; the accurate value is awaited after nearly all of
    // the stream has been decoded.
    ASSERT_TRUE(
        waitUntil([&] { return rig.status.measuredBitrateKbps() > 0 && rig.status.netSpeedKbps() > 0; }));
    // 19 seconds are 837900 frames out of a stream of about 20, which gives the measurement enough
    // data to settle within 184 to 200 kbit/s.
    ASSERT_TRUE(waitUntil([&] { return rig.ring.writeCount() > 19u * 44100u; }));
    ASSERT_TRUE(waitUntil([&] { return std::abs(rig.status.measuredBitrateKbps() - 192) <= 8; }));
    worker.stop();
    // Stopping keeps the last measurement, whereas the failure in the last test resets it to 0.
    EXPECT_NEAR(rig.status.measuredBitrateKbps(), 192, 8);
}

struct BitrateCase {
    const char* header;  // nullptr: no header
    // Expected result, with 0 standing for no usable number.
    int32_t kbps;
};

class AnnouncedBitrate : public ::testing::TestWithParam<BitrateCase> {};

TEST_P(AnnouncedBitrate, IsTheLeadingNumberOfIcyBr) {
    IcyReply reply;
    reply.body = mp3Bytes();
    reply.stallAfterBytes = reply.body.size() - 1;
    if (GetParam().header != nullptr) {
        reply.headers = {{"icy-br", GetParam().header}};
    }
    IcyTestServer server({reply});
    LiveRig rig;
    DecoderWorker worker(rig.ring);
    ASSERT_TRUE(worker.startLive(requestFor(server.url()), rig.status, rig.gate).ok());
    // Buffering shows that the stream has opened, so the announced bitrate can be read; during
    // Connecting a 0 could simply mean too early.
    ASSERT_TRUE(waitUntil([&] { return rig.status.state() == LiveState::Buffering; }));
    EXPECT_EQ(rig.status.texts().bitrateKbps, GetParam().kbps);
}

// Covers a plain number, no header, text without a number, and a list, of which only the part
// before the comma counts: "96,128" gives 96.
INSTANTIATE_TEST_SUITE_P(Headers, AnnouncedBitrate,
                         ::testing::Values(BitrateCase{"128", 128}, BitrateCase{nullptr, 0},
                                           BitrateCase{"abc", 0}, BitrateCase{"96,128", 96}));

TEST(LiveDecoderWorker, AStationThatCannotBeOpenedFailsWithFfmpegsCode) {
    IcyReply missing;
    missing.statusCode = 404;
    IcyTestServer server({missing});
    LiveRig rig;
    DecoderWorker worker(rig.ring);
    ASSERT_TRUE(worker.startLive(requestFor(server.url()), rig.status, rig.gate).ok());
    // The worker ends by itself after a failed open, and waiting for that makes the state and
    // message final before they are read.
    ASSERT_TRUE(waitUntil([&] { return !worker.running(); }));
    EXPECT_EQ(rig.status.state(), LiveState::Failed);
    EXPECT_EQ(rig.status.texts().error,
              "Станция не открылась (код " + std::to_string(AVERROR_HTTP_NOT_FOUND) + ").");
}

TEST(LiveDecoderWorker, AnOpenCutShortByStopLeavesTheStateOffWithoutAMessage) {
    IcyReply slow;
    // Far longer than the 3000 ms open timeout, so the reply cannot arrive during the test and
    // only stop() or the timeout can end the open.
    slow.delayBeforeReplyMs = 20'000;
    IcyTestServer server({slow});
    LiveRig rig;
    DecoderWorker worker(rig.ring);
    ASSERT_TRUE(worker.startLive(requestFor(server.url()), rig.status, rig.gate).ok());
    // A recorded request proves that the open is under way and waiting for its answer, so stop()
    // interrupts it rather than coming before it. The state becomes Off here, not Buffering as
    // after a stop in mid-stream.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    worker.stop();
    EXPECT_EQ(rig.status.state(), LiveState::Off);
    EXPECT_TRUE(rig.status.texts().error.empty());
}

// The station plays, then hangs up and stays unreachable: after FFmpeg's own retries and the
// input's five reconnections the item is reported failed with the reason; the ring's end is
// a failure, never the normal end of a programme.
TEST(LiveDecoderWorker, AStreamThatFailsAfterItHasSoundedIsReportedAsFailed) {
    IcyReply playing;
    playing.body = mp3Bytes();
    IcyReply missing;
    missing.statusCode = 404;
    // The first connection gets the whole body and then a hang-up; every later one gets the 404,
    // as the last entry repeats.
    IcyTestServer server({playing, missing});
    LiveRig rig;
    test::FakeEngineClock clock;
    DecoderWorker worker(rig.ring, clock);
    ASSERT_TRUE(worker.startLive(requestFor(server.url()), rig.status, rig.gate).ok());
    ASSERT_TRUE(waitUntil([&] { return !worker.running(); }));

    EXPECT_EQ(rig.status.state(), LiveState::Failed);
    EXPECT_EQ(rig.status.texts().error, "Станция замолчала и не отозвалась.");
    // The worker and the status must give the same reason.
    EXPECT_EQ(worker.failureText(), "Станция замолчала и не отозвалась.");
    EXPECT_EQ(rig.ring.end(), StreamEnd::Failed);
    // About two seconds at 44100 Hz, with room for the frames an MP3 encoder and decoder add or
    // trim at the ends.
    EXPECT_NEAR(static_cast<double>(rig.ring.writeCount()), 88200.0, 2000.0) << "it had sounded";
    // One playing connection plus five reconnections. It is a lower bound because FFmpeg's own
    // retries may add requests.
    EXPECT_GE(server.requestCount(), 1 + 5) << "the input reconnected before giving up";
    // The live figures go back to zero on failure, so no speed or bitrate of a dead stream
    // lingers.
    EXPECT_EQ(rig.status.netSpeedKbps(), 0);
    EXPECT_EQ(rig.status.measuredBitrateKbps(), 0);
    EXPECT_EQ(rig.gate.intakeRatio(), 0.0f);
}

}  // namespace
}  // namespace torvelina::engine
