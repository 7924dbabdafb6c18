// FFmpeg is opened on first use by the sonames of the headers we build with. Without it the
// decoders fail with the missing library's name and the engine still plays what its fallback
// decoder reads.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/support/audio_fixtures.h"
#include "engine/support/engine_harness.h"
#include "engine_fixtures.h"
#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/decode/ffmpeg_decoder.h"
#include "host/engine/decode/live_stream_input.h"
#include "host/engine/engine_clock.h"
#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina::engine {
namespace {

// One spelling serves both the substituted name and the expected messages, so the tests below
// compare against exactly what the loader was asked for.
constexpr const char* kMissing = "libavcodec.so.missing-for-test";

TEST(FfmpegLibrary, NamesTheSonamesOfTheHeadersMajorVersions) {
    const FfmpegLibraryNames names = FfmpegLibraryNames::fromHeaders();
    EXPECT_EQ(names.avutil, "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR));
    EXPECT_EQ(names.swresample, "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR));
    EXPECT_EQ(names.avcodec, "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR));
    EXPECT_EQ(names.avformat, "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR));
}

TEST(FfmpegLibrary, OpensTheInstalledLibrariesAndSpeaksThroughThem) {
    const Result<FfmpegLibrary> opened = FfmpegLibrary::open(FfmpegLibraryNames::fromHeaders());
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    // Checks that the loaded functions can be called, since a successful open alone would not show
    // it: the text for AVERROR_EOF comes back, and 3 * 44100 / 1000 = 132.3 comes back as 132.
    EXPECT_EQ(opened.value().errorText(AVERROR_EOF), "End of file");
    EXPECT_EQ(opened.value().avRescale(3, 44100, 1000), 132);
}

TEST(FfmpegLibrary, AFailureNamesTheLibraryThatCouldNotBeOpened) {
    struct Row {
        const char* name;
        // A pointer to member lets one loop body overwrite a different name in each row.
        std::string FfmpegLibraryNames::*library;
    };
    const Row rows[] = {
        {"avutil", &FfmpegLibraryNames::avutil},
        {"swresample", &FfmpegLibraryNames::swresample},
        {"avcodec", &FfmpegLibraryNames::avcodec},
        {"avformat", &FfmpegLibraryNames::avformat},
    };
    for (const Row& row : rows) {
        // Starts again from the real names in each round, so exactly one library is missing and
        // the message can blame only that one. For avcodec the substituted name is
        // "libavcodec.so.missing-for-test".
        FfmpegLibraryNames names = FfmpegLibraryNames::fromHeaders();
        names.*row.library = std::string("lib") + row.name + ".so.missing-for-test";
        const Result<FfmpegLibrary> opened = FfmpegLibrary::open(names);
        ASSERT_FALSE(opened.ok()) << row.name;
        // Matches only up to the opening parenthesis, because the reason inside it may differ
        // between systems.
        EXPECT_TRUE(opened.errorMessage().starts_with("FfmpegLibrary: " + names.*row.library +
                                                      " could not be loaded ("))
            << opened.errorMessage();
    }
}

// Each test of this suite runs in a process of its own (tests/CMakeLists.txt): the process's
// FFmpeg is opened once and stays as it is.
class FfmpegMissing : public ::testing::Test {
protected:
    // The names must be swapped before anything in the process touches FFmpeg, otherwise the
    // replacement is refused. A fatal assertion here also keeps the test body from running against
    // the real library.
    void SetUp() override {
        FfmpegLibraryNames names = FfmpegLibraryNames::fromHeaders();
        names.avcodec = kMissing;
        ASSERT_TRUE(FfmpegLibrary::replaceNamesBeforeFirstUseForTesting(names))
            << "FFmpeg was opened before the test";
    }
};

// Goes through the three ways into FFmpeg in turn: file, live stream and loudness scan. The first
// two put their own prefix before the library's message, while the loudness source passes it on
// bare.
TEST_F(FfmpegMissing, EveryDecoderFailsNamingTheLibrary) {
    const std::string missing = std::string("FfmpegLibrary: ") + kMissing + " could not be loaded (";
    auto file = FfmpegDecoder::open(test::fixturePath("tone_44100.mp3"));
    ASSERT_FALSE(file.ok());
    EXPECT_TRUE(file.errorMessage().starts_with("FFmpeg open failed: " + missing)) << file.errorMessage();

    std::atomic<bool> abort{false};
    // Nothing has to listen at this address: the expected message is the library's, not one about
    // a refused connection.
    auto live = LiveStreamInput::open("http://127.0.0.1:9/", LiveStreamOptions{}, abort,
                                      SteadyEngineClock::instance());
    ASSERT_FALSE(live.ok());
    EXPECT_TRUE(live.errorMessage().starts_with("Live stream open failed: " + missing))
        << live.errorMessage();

    auto scan = openFfmpegLoudnessSource(test::fixturePath("tone_44100.mp3"), 0);
    ASSERT_FALSE(scan.ok());
    EXPECT_TRUE(scan.errorMessage().starts_with(missing)) << scan.errorMessage();

    // A failed open counts as first use too, so the real names can no longer be put in and the
    // failure lasts for the life of the process.
    EXPECT_FALSE(FfmpegLibrary::replaceNamesBeforeFirstUseForTesting(FfmpegLibraryNames::fromHeaders()));
}

TEST_F(FfmpegMissing, TheEnginePlaysWhatItsFallbackReadsAndNamesTheLibraryForTheRest) {
    testing::EngineHarness h;
    // The WAV loads with avcodec missing and must leave no error text, so falling back is not
    // reported as a problem. The m4a below has no such way out and has to surface the library's
    // name.
    ASSERT_TRUE(h.load(testing::sineWav(44100, 0.5))) << h.error;
    EXPECT_EQ(h.error, "");

    EXPECT_FALSE(h.load(test::fixturePath("tone_44100.m4a")));
    // Searches inside the text rather than at its start, which leaves the engine free to put words
    // of its own in front.
    EXPECT_NE(h.error.find(std::string("FFmpeg open failed: FfmpegLibrary: ") + kMissing), std::string::npos)
        << h.error;
}

}  // namespace
}  // namespace torvelina::engine
