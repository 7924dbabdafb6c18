// Audio files behind an http address: decoded like local files, and a connection that
// breaks mid-way is an error rather than the end of the track.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/support/result_text.h"
#include "engine_fixtures.h"
#include "host/engine/decode/ffmpeg_decoder.h"
#include "host/engine/decode/ffmpeg_frame_source.h"
#include "host/engine/decoder_worker.h"
#include "icy_test_server.h"
#include "wait_until.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using test::IcyReply;
using test::IcyTestServer;

// Serves the fixture as a complete body and optionally breaks the connection after the given
// number of bytes. The default, SIZE_MAX, is larger than any body, so nothing is cut.
IcyReply wavReply(size_t cutAfterBytes = SIZE_MAX) {
    std::ifstream file(test::fixturePath("ramp_20s.wav"), std::ios::binary);
    IcyReply reply;
    reply.body.assign(std::istreambuf_iterator<char>(file), {});
    reply.contentType = "audio/wav";
    reply.sendContentLength = true;
    reply.cutAfterBytes = cutAfterBytes;
    return reply;
}

TEST(NetworkFile, DecodesCompletelyWithItsLength) {
    IcyTestServer server({wavReply()});
    auto opened = FfmpegDecoder::open(server.url("/ramp.wav"));
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    EXPECT_TRUE(opened.value()->isNetworkInput());
    EXPECT_EQ(opened.value()->info().durationMs, 20'000);
    // Counts single samples, not frames: 2 channels * 20 s * 44100 = 1764000.
    EXPECT_EQ(test::decodeAll(*opened.value()).size(), 2u * 20u * 44100u);
    EXPECT_TRUE(server.requestHeads().front().find("User-Agent: TORVELINA AUDIO") != std::string::npos);
}

TEST(NetworkFile, ABrokenConnectionIsAReadErrorNotTheEnd) {
    IcyReply refused;
    refused.statusCode = 404;
    // The 404 is queued behind the cut reply, so asking again does not bring the rest of the file
    // and the break stays final.
    IcyTestServer server({wavReply(1'000'000), refused});
    auto opened = FfmpegDecoder::open(server.url("/ramp.wav"));
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    std::vector<int32_t> buffer(2 * 4096);
    int64_t frames = 0;
    int result = 0;
    while ((result = opened.value()->read(buffer.data(), static_cast<int>(buffer.size() * 4))) > 0) {
        // read takes and returns bytes. A frame is two 32-bit samples, 8 bytes, so a full buffer
        // of 32768 bytes is 4096 frames.
        frames += result / 8;
    }
    // The loop stops on zero as well as on a negative result; only the sign separates a broken
    // connection from a normal end. The frame bounds show that the break came mid-way: some audio
    // was decoded, but fewer than the 882000 frames of the whole file.
    EXPECT_LT(result, 0);
    EXPECT_LT(frames, 20 * 44100);
    EXPECT_GT(frames, 100'000);
}

TEST(NetworkFile, TheDecoderThreadReportsTheBreakAsAFailure) {
    IcyReply refused;
    refused.statusCode = 404;
    IcyTestServer server({wavReply(1'000'000), refused});
    auto opened = FfmpegDecoder::open(server.url("/ramp.wav"));
    ASSERT_TRUE(opened.ok());
    FfmpegFrameSource source(std::move(opened).value());
    PcmRingBuffer ring(PcmRingBuffer::kNetworkCapacityFrames);
    // Declared after the source and the ring it works with, so it is destroyed before them.
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(source, SourceOrigin::NetworkFile).ok());
    ASSERT_TRUE(test::waitUntil([&] { return !worker.running(); }));
    // Read after the worker has stopped, when the end state is settled. Failed lets the reader of
    // the ring tell a break from a track that played out.
    EXPECT_EQ(ring.end(), StreamEnd::Failed);
    EXPECT_TRUE(worker.failureText().starts_with("Network read failed: ")) << worker.failureText();
}

}  // namespace
}  // namespace torvelina::engine
