// A live stream from a local ICY server through the engine: connect, buffer, open the output
// at the stream's rate on play, and report the station's texts.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/support/audio_fixtures.h"
#include "engine/support/engine_harness.h"
#include "engine/support/result_text.h"
#include "icy_test_server.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using testing::EngineHarness;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EngineLive, PlayOpensTheOutputAtTheStreamRateOnceEnoughIsBuffered) {
    const std::string mp3 = testing::generateFixture(
        "live-70s.mp3",
        "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=70 -ac 2 "
        "-c:a libmp3lame -b:a 128k {out}");
    test::IcyReply reply;
    reply.body = bytesOf(mp3);
    reply.headers = {{"icy-name", "Test FM"}, {"icy-br", "128"}};
    reply.stallAfterBytes = reply.body.size() - 1;
    test::IcyTestServer server({reply});

    EngineHarness h(testing::TestSinkOutput::Mode::Manual);
    ASSERT_EQ(failureText(h.engine().loadLive(server.url(), testing::flatDspConfig())), "");
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.liveState == 2; }));
    EngineSnapshot s = h.state();
    EXPECT_EQ(s.liveStation, "Test FM");
    EXPECT_EQ(s.liveBitrateKbps, 128);
    EXPECT_EQ(s.decoderName, "mp3float");
    EXPECT_EQ(s.liveStartGoalMs, 3000);

    // A burst faster than real time keeps the gate shut until the ring is nine-tenths full.
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& st) { return st.bufferFillFrames >= 2592000; }));
    ASSERT_EQ(failureText(h.engine().play()), "");
    s = h.state();
    EXPECT_TRUE(s.loaded);
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.sampleRateHz, 44100);
    EXPECT_EQ(h.sink().sampleRateHz(), 44100u);
    for (int i = 0; i < 20; ++i) h.sink().pull(441);
    s = h.state();
    EXPECT_EQ(s.liveState, 3);  // buffered and playing
    EXPECT_EQ(s.underrunCount, 0);
    const auto out = h.sink().captured();
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);  // the tone at 1/8 of full scale, after the encoder's lead-in
    EXPECT_EQ(failureText(h.engine().seek(1000)), "Эфир не перематывается: у прямого потока нет начала.");

    ASSERT_EQ(failureText(h.engine().stop()), "");
    EXPECT_FALSE(h.state().playing);
    h.engine().unload();
    s = h.state();
    EXPECT_FALSE(s.live);
    EXPECT_EQ(s.liveState, 0);
}

}  // namespace
}  // namespace torvelina::engine
