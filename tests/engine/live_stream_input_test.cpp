/*
 * Plays a scripted list of replies from a test HTTP server to a live input and checks what the
 * input makes of them: pauses between reconnections, recovery from a stall, raw titles, abort, and
 * which protocols a playlist may reach. The reconnection tests hand one fake clock to both server
 * and input, so long pauses can be compared exactly without waiting for them. The stall, opening,
 * title and abort tests run in real time with short timeouts. The input watches the abort flag by
 * reference, so each test declares the flag before the input and thus destroys it after.
 */
#include "host/engine/decode/live_stream_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine_fixtures.h"
#include "fake_engine_clock.h"
#include "host/engine/decode/ffmpeg_decoder.h"
#include "host/engine/decode/ffmpeg_error.h"
#include "icy_test_server.h"
#include "tests/support/build_folders.h"

namespace torvelina::engine {
namespace {

using test::FakeEngineClock;
using test::IcyReply;
using test::IcyTestServer;

// A missing fixture gives an empty string and no error here; the trouble shows up later, when the
// input fails to open.
std::string fileBytes(const std::string& name) {
    std::ifstream file(test::fixturePath(name), std::ios::binary);
    // The stream buffer iterators copy raw bytes without skipping whitespace, and the empty braces
    // make the end-of-stream iterator.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

IcyReply audioReply(const std::string& file = "tone_44100.mp3") {
    IcyReply reply;
    reply.body = fileBytes(file);
    return reply;
}

// A reply whose length is announced, so that its end is an end of file to FFmpeg (without
// a length FFmpeg's http layer first retries by itself, in real time).
IcyReply announcedAudioReply() {
    // Because the end counts as an end of file, the next request comes from the input's own
    // reconnection, which is what the pause checks need.
    IcyReply reply = audioReply();
    reply.sendContentLength = true;
    return reply;
}

IcyReply notFound() {
    IcyReply reply;
    reply.statusCode = 404;
    return reply;
}

LiveStreamOptions quickOptions() {
    LiveStreamOptions options;
    options.openTimeoutMs = 3000;
    options.readTimeoutMs = 3000;
    return options;
}

// The whole file but its last byte, then the line stays open and silent.
IcyReply heldOpenReply() {
    IcyReply reply = audioReply();
    // The body must not be empty, since size() - 1 is unsigned and would wrap to a huge count.
    reply.stallAfterBytes = reply.body.size() - 1;
    return reply;
}

Result<std::unique_ptr<LiveStreamInput>> openOnTheSteadyClock(const std::string& url,
                                                              const std::atomic<bool>& abort) {
    return LiveStreamInput::open(url, quickOptions(), abort, SteadyEngineClock::instance());
}

// Reads until the input reports the station silent (or `limitReads`); returns the frames read.
int64_t readUntilSilent(LiveStreamInput& input, int* lastResult, int limitReads = 100'000) {
    // Room for 4096 stereo frames of interleaved 32-bit samples; read() takes its capacity in
    // bytes and returns bytes.
    std::vector<int32_t> buffer(2 * 4096);
    int64_t frames = 0;
    for (int i = 0; i < limitReads; ++i) {
        *lastResult = input.read(buffer.data(), static_cast<int>(buffer.size() * sizeof(int32_t)));
        // A frame is 4 bytes per channel, so 8192 bytes of stereo are 1024 frames. Results that
        // are neither audio nor silence, such as a request to try again, just use up one of the
        // reads.
        if (*lastResult > 0) {
            frames += *lastResult / (4 * input.format().channels);
        } else if (*lastResult == kLiveStationSilent) {
            break;
        }
    }
    // When the limit ends the loop, lastResult holds something other than kLiveStationSilent, so
    // the caller's check on it fails instead of the test hanging.
    return frames;
}

std::vector<int64_t> gapsMs(const std::vector<int64_t>& timesUs) {
    std::vector<int64_t> gaps;
    // Starting at 1 gives an empty list for zero or one arrival. Arrivals at 0, 500,000 and
    // 1,500,000 us give 500 and 1000.
    for (size_t i = 1; i < timesUs.size(); ++i) {
        gaps.push_back((timesUs[i] - timesUs[i - 1]) / 1000);
    }
    return gaps;
}

// The first request plays to its end. The next five get no audio and come 500, 1000, 2000, 4000
// and 4000 ms after the one before, so the pause doubles up to a ceiling of 4 s. After the fifth
// failure in a row the input reports the station silent, which makes six requests in total.
TEST(LiveStreamInput, ReconnectsWithGrowingPausesAndGivesUpAfterFiveFailures) {
    FakeEngineClock clock;
    IcyTestServer server({announcedAudioReply(), notFound()}, &clock);
    std::atomic<bool> abort{false};
    auto opened = LiveStreamInput::open(server.url(), quickOptions(), abort, clock);
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    EXPECT_EQ(opened.value()->format().sampleRateHz, 44100);
    EXPECT_EQ(opened.value()->format().channels, 2);
    // This is the name of FFmpeg's decoder, not of the format, which would be plain "mp3".
    EXPECT_EQ(opened.value()->format().codecName, "mp3float");

    int last = 0;
    const int64_t frames = readUntilSilent(*opened.value(), &last);
    EXPECT_EQ(last, kLiveStationSilent);
    // 88,200 frames are two seconds at 44,100 Hz; the tolerance is less than two MP3 frames of
    // 1152 samples.
    EXPECT_NEAR(static_cast<double>(frames), 88200.0, 2000.0) << "the whole first connection was played";
    EXPECT_EQ(server.requestCount(), 6);
    EXPECT_EQ(gapsMs(server.arrivalTimesUs()), (std::vector<int64_t>{500, 1000, 2000, 4000, 4000}));
    EXPECT_GT(opened.value()->bytesReceived(), 40'000u);
}

// The second audio reply arrives after one failure and sets the pause back to 500 ms. Had the
// count carried on, the gaps would have continued with 2000 after the first 1000, and the input
// would have given up sooner. Five fresh failures then follow, for eight requests in all.
TEST(LiveStreamInput, DecodedAudioRestoresAllReconnectionAttempts) {
    FakeEngineClock clock;
    IcyTestServer server({announcedAudioReply(), notFound(), announcedAudioReply(), notFound()}, &clock);
    std::atomic<bool> abort{false};
    auto opened = LiveStreamInput::open(server.url(), quickOptions(), abort, clock);
    ASSERT_TRUE(opened.ok());
    int last = 0;
    const int64_t frames = readUntilSilent(*opened.value(), &last);
    EXPECT_EQ(last, kLiveStationSilent);
    EXPECT_NEAR(static_cast<double>(frames), 2 * 88200.0, 4000.0);
    EXPECT_EQ(gapsMs(server.arrivalTimesUs()),
              (std::vector<int64_t>{500, 1000, 500, 1000, 2000, 4000, 4000}));
}

TEST(LiveStreamInput, AConsumerThatPausedIsNotTakenForASilentStation) {
    FakeEngineClock clock;
    IcyTestServer server({announcedAudioReply()}, &clock);
    std::atomic<bool> abort{false};
    auto opened = LiveStreamInput::open(server.url(), quickOptions(), abort, clock);
    ASSERT_TRUE(opened.ok());
    std::vector<int32_t> buffer(2 * 1024);
    // 8 * 1024 bytes fill the buffer exactly: 1024 stereo frames of two 4-byte samples.
    ASSERT_GT(opened.value()->read(buffer.data(), 8 * 1024), 0);
    clock.advanceMs(30'000);  // far beyond the 20 s stall limit, but between two reads
    EXPECT_GT(opened.value()->read(buffer.data(), 8 * 1024), 0);
    EXPECT_EQ(server.requestCount(), 1);
}

// One connection can give at most about 88,200 frames. Half the file from the first and nearly all
// of the second make about 132,000, so the goal of 120,000 is out of reach unless both are
// decoded.
TEST(LiveStreamInput, StallThenRecoveryOnANewConnection) {
    const IcyReply full = audioReply();
    IcyReply stalling = full;
    stalling.stallAfterBytes = full.body.size() / 2;
    IcyReply second = full;
    second.stallAfterBytes = full.body.size() - 1;
    IcyTestServer server({stalling, second});
    LiveStreamOptions options;
    options.openTimeoutMs = 3000;
    options.readTimeoutMs = 300;
    options.stallLimitMs = 1000;  // a packet wait past half of it reconnects
    std::atomic<bool> abort{false};
    auto opened = LiveStreamInput::open(server.url(), options, abort, SteadyEngineClock::instance());
    ASSERT_TRUE(opened.ok());
    std::vector<int32_t> buffer(2 * 4096);
    int64_t frames = 0;
    for (int i = 0; i < 10'000 && frames < 120'000; ++i) {
        const int result = opened.value()->read(buffer.data(), static_cast<int>(buffer.size() * 4));
        // The stall has to be bridged inside the input; reporting the station silent would mean
        // that it gave up.
        ASSERT_NE(result, kLiveStationSilent);
        // Negative codes count as no audio; 8 is the size of a stereo frame in bytes.
        frames += std::max(result, 0) / 8;
    }
    EXPECT_GE(frames, 120'000) << "audio resumed after the stall";
    EXPECT_EQ(server.requestCount(), 2);
}

// One server script and its expected outcome; channels is not looked at when opens is false.
struct OpenCase {
    const char* name;
    std::vector<IcyReply> script;
    std::string path;
    bool opens;
    int channels;
};

// The parameter is an index into openCases(), so the fixtures are read when a test runs and not
// while tests are being registered.
class LiveOpen : public ::testing::TestWithParam<int> {};

std::vector<OpenCase> openCases() {
    IcyReply slow = audioReply();
    // Well inside the 3000 ms open timeout, so a late first byte must not count as a failure.
    slow.delayBeforeReplyMs = 400;
    IcyReply redirect;
    redirect.statusCode = 302;
    // The request for this path is answered by the second reply in the script.
    redirect.location = "/elsewhere";
    IcyReply surround = audioReply("surround_51.flac");
    surround.contentType = "audio/flac";
    return {
        {"slow start", {slow}, "/stream", true, 2},
        {"redirect", {redirect, audioReply()}, "/stream", true, 2},
        {"mono", {audioReply("tone_mono.mp3")}, "/stream", true, 1},
        {"5.1 folds to stereo", {surround}, "/stream", true, 2},
        {"404", {notFound()}, "/stream", false, 0},
    };
}

TEST_P(LiveOpen, OpensOrFailsWithFfmpegsCode) {
    const OpenCase c = openCases()[static_cast<size_t>(GetParam())];
    IcyTestServer server(c.script);
    std::atomic<bool> abort{false};
    auto opened = openOnTheSteadyClock(server.url(c.path), abort);
    EXPECT_EQ(opened.ok(), c.opens) << c.name;
    if (opened.ok()) {
        EXPECT_EQ(opened.value()->format().channels, c.channels) << c.name;
        EXPECT_TRUE(server.requestHeads().front().find("User-Agent: TORVELINA AUDIO") != std::string::npos);
    } else {
        EXPECT_EQ(opened.error().code, AVERROR_HTTP_NOT_FOUND) << c.name;
    }
}

// The range must match the number of rows in openCases(): a row beyond it would not run, and an
// index beyond the rows would read past the vector.
INSTANTIATE_TEST_SUITE_P(Servers, LiveOpen, ::testing::Range(0, 5));

// Titles and header values are compared byte for byte, so any conversion to UTF-8 inside the input
// would fail here. Header names are matched without regard to case, and a header that was not sent
// gives nullopt.
TEST(LiveStreamInput, TitlesFromIcyMetadataArriveRawWithTheChangedFlag) {
    IcyReply reply = heldOpenReply();
    reply.metaIntervalBytes = 4096;
    reply.titles = {"First", "Second", "\xCF\xF0\xE8\xE2\xE5\xF2"};  // the last in Windows-1251
    reply.headers = {{"icy-name", "Station \xC0"}, {"icy-br", "128"}};
    IcyTestServer server({reply});
    std::atomic<bool> abort{false};
    auto opened = openOnTheSteadyClock(server.url(), abort);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value()->metadataValue("icy-name"), "Station \xC0");
    EXPECT_EQ(opened.value()->metadataValue("ICY-BR"), "128");
    EXPECT_EQ(opened.value()->metadataValue("icy-genre"), std::nullopt);

    std::vector<int32_t> buffer(2 * 4096);
    std::vector<std::string> seen;
    char title[512];
    // Stops as soon as the last title has been seen; a title that changed between two reads may be
    // missing from the list, so the test relies on the final entry.
    for (int i = 0; i < 200 && (seen.empty() || seen.back() != "\xCF\xF0\xE8\xE2\xE5\xF2"); ++i) {
        opened.value()->read(buffer.data(), static_cast<int>(buffer.size() * 4));
        const LiveStreamInput::TitleCopy copy = opened.value()->title(title, sizeof title);
        if (copy.changed) {
            seen.emplace_back(title, copy.bytes);
        }
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "\xCF\xF0\xE8\xE2\xE5\xF2");
    // The loop's last call already reported this title, so the flag is down, while the text can
    // still be copied.
    EXPECT_FALSE(opened.value()->title(title, 3).changed);
    EXPECT_EQ(opened.value()->title(title, 3).bytes, 3u) << "cut at the capacity";
}

TEST(LiveStreamInput, AbortEndsAReadAtOnce) {
    IcyTestServer server({heldOpenReply()});
    std::atomic<bool> abort{false};
    auto opened = openOnTheSteadyClock(server.url(), abort);
    ASSERT_TRUE(opened.ok());
    abort = true;
    // Room for 100,000 frames, more than the roughly 88,200 in the file, so the silent connection
    // cannot fill it.
    std::vector<int32_t> buffer(2 * 100'000);
    const int result = opened.value()->read(buffer.data(), static_cast<int>(buffer.size() * 4));
    // Audio decoded before the flag was noticed is as good as a request to try again; any other
    // code fails.
    EXPECT_TRUE(result == kLiveTryAgain || result > 0);
}

// A playlist served from the network may not reach local files; one on disk may not reach
// the network.
std::string playlistWith(const std::string& segment) {
    // The end marker makes the playlist complete, so a player does not fetch it again to look for
    // more segments.
    return "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:2,\n" + segment + "\n#EXT-X-ENDLIST\n";
}

// The segment names a fixture that other tests decode, so the refusal comes from the protocol and
// not from a missing file. Both ways of opening a URL are checked.
TEST(InputProtocols, RemotePlaylistCannotOpenALocalFile) {
    IcyReply playlist;
    playlist.contentType = "application/vnd.apple.mpegurl";
    playlist.sendContentLength = true;
    playlist.body = playlistWith("file://" + test::fixturePath("tone_44100.mp3"));
    IcyTestServer server({playlist});
    std::atomic<bool> abort{false};
    EXPECT_FALSE(openOnTheSteadyClock(server.url("/list.m3u8"), abort).ok());
    EXPECT_FALSE(FfmpegDecoder::open(server.url("/list.m3u8")).ok());
}

// The counterpart of the test above: playlists as such are accepted, and a segment over HTTP
// plays.
TEST(InputProtocols, RemotePlaylistWithANetworkSegmentStillPlays) {
    IcyReply playlist;
    playlist.contentType = "application/vnd.apple.mpegurl";
    playlist.sendContentLength = true;
    // Started before the playlist is written, because the playlist contains its URL.
    IcyTestServer segmentServer({announcedAudioReply()});
    playlist.body = playlistWith(segmentServer.url("/segment.mp3"));
    IcyTestServer server({playlist});
    std::atomic<bool> abort{false};
    auto opened = openOnTheSteadyClock(server.url("/list.m3u8"), abort);
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    EXPECT_EQ(opened.value()->format().sampleRateHz, 44100);
}

TEST(InputProtocols, LocalPlaylistCannotReachTheNetwork) {
    IcyTestServer server({audioReply()});
    const std::string path = testing_support::buildFolder() + "/engine_fixtures/network_list.m3u8";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the decoder opens it.
    std::ofstream(path) << playlistWith(server.url("/segment.mp3"));
    EXPECT_FALSE(FfmpegDecoder::open(path).ok());
    // A failed open alone could also come from a bad reply; zero requests show that no connection
    // was tried.
    EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
}  // namespace torvelina::engine
