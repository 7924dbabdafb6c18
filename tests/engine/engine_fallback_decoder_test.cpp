// The second-chance decoder and the format probe over generated WAV, FLAC and MP3 files.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/support/audio_fixtures.h"
#include "host/engine/fallback_decoder.h"
#include "host/engine/track_format_probe.h"
#include "tests/support/fuzz_seed.h"

namespace torvelina::engine {
namespace {

using testing::generateFixture;

// The head of a fixture, where the probe finds what it reports, as a seed of its fuzz target.
void keepHeadAsSeed(const std::string& path) {
    // Reads at most 4096 bytes. A shorter file ends the read early, so gcount() gives the real
    // length and the resize cuts off the zero padding, which would otherwise become part of the
    // seed.
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    testing_support::keepFuzzSeed("track_format_probe", head);
}

TEST(EngineTrackFormatProbe, ReportsEachFilesOwnDecodedFormat) {
    // The expected values stand in the order rate, channels, bit depth, float flag, frames.
    struct Case {
        const char* file;
        const char* command;
        TrackFormat expected;
    };
    // Frames are rate times length: 96000 Hz for 0.5 s and 192000 Hz for 0.25 s both give 48000.
    // The depth is that of the decoded samples, not always the file's: 24-bit FLAC reports 32
    // while 24-bit WAV stays 24, and a 64-bit float WAV reports depth 0 with the float flag off.
    const Case cases[] = {
        {"u8.wav",
         "sox -n -r 22050 -c 1 -b 8 -e unsigned-integer {out} synth 1 sine 440 vol 0.5",
         {22050, 1, 8, false, 22050}},
        {"s16.wav",
         "sox -n -r 44100 -c 2 -b 16 {out} synth 1 sine 440 vol 0.5",
         {44100, 2, 16, false, 44100}},
        {"s24.wav",
         "sox -n -r 96000 -c 2 -b 24 {out} synth 0.5 sine 440 vol 0.5",
         {96000, 2, 24, false, 48000}},
        {"s32.wav",
         "sox -n -r 48000 -c 2 -b 32 {out} synth 1 sine 440 vol 0.5",
         {48000, 2, 32, false, 48000}},
        {"f32.wav",
         "sox -n -r 48000 -c 2 -e floating-point -b 32 {out} synth 1 sine 440 vol 0.5",
         {48000, 2, 32, true, 48000}},
        {"f64.wav",
         "sox -n -r 48000 -c 2 -e floating-point -b 64 {out} synth 1 sine 440 vol 0.5",
         {48000, 2, 0, false, 48000}},
        {"s16.flac",
         "sox -n -r 44100 -c 2 -b 16 {out} synth 1 sine 440 vol 0.5",
         {44100, 2, 16, false, 44100}},
        {"s24.flac",
         "sox -n -r 192000 -c 2 -b 24 {out} synth 0.25 sine 440 vol 0.5",
         {192000, 2, 32, false, 48000}},
    };
    for (const Case& c : cases) {
        const std::string path = generateFixture(c.file, c.command);
        keepHeadAsSeed(path);
        const auto format = probeTrackFormat(path);
        // Must stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(format.has_value()) << c.file;
        EXPECT_EQ(*format, c.expected) << c.file;
    }
    // MP3 stores no integer sample depth, so the probe reports what decoding yields: 32-bit float.
    const std::string mp3 = generateFixture(
        "tone.mp3",
        "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -ac 2 "
        "-c:a libmp3lame -b:a 192k {out}");
    keepHeadAsSeed(mp3);
    const auto format = probeTrackFormat(mp3);
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->sampleRateHz, 44100);
    EXPECT_EQ(format->channels, 2);
    EXPECT_EQ(format->bitDepth, 32);
    EXPECT_TRUE(format->isFloat);
    // The encoder pads the sound to whole MP3 frames of 1152 samples, so the count is near one
    // second but not exact.
    EXPECT_NEAR(static_cast<double>(format->frames), 44100.0, 2000.0);
}

TEST(EngineTrackFormatProbe, FilesItCannotOpenGiveNothing) {
    // The Ogg Vorbis file is valid audio, so this row pins down a format limit rather than the
    // handling of damage.
    const std::string ogg = generateFixture(
        "tone.ogg", "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=1 -c:a libvorbis {out}");
    EXPECT_FALSE(probeTrackFormat(ogg).has_value());
    EXPECT_FALSE(probeTrackFormat(testing::fixtureDirectory() + "/missing.wav").has_value());
    const std::string garbage = testing::fixtureDirectory() + "/garbage.wav";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the probe opens it.
    std::ofstream(garbage) << "this is not audio at all, just text";
    EXPECT_FALSE(probeTrackFormat(garbage).has_value());
}

TEST(EngineFallbackDecoder, DecodesMonoToBothChannelsAtTheFilesRate) {
    const std::string path =
        generateFixture("mono-1k.wav", "sox -n -r 44100 -c 1 -b 16 {out} synth 1 sine 1000 vol 0.5");
    FallbackDecoder decoder;
    ASSERT_TRUE(decoder.open(path).ok());
    EXPECT_EQ(decoder.sampleRateHz(), 44100u);
    EXPECT_EQ(decoder.totalFrames(), 44100u);
    // Room for 50000 stereo frames, more than the file's 44100, so a single read comes back short
    // and must report AtEnd along with the frames it got.
    std::vector<float> frames(2 * 50000);
    const FallbackRead read = decoder.read(frames.data(), 50000);
    EXPECT_EQ(read.frames, 44100u);
    EXPECT_EQ(read.status, FallbackReadStatus::AtEnd);
    float peak = 0.0f;
    int upwardCrossings = 0;
    for (std::size_t i = 0; i < read.frames; ++i) {
        // Exact equality holds because both channels come from the same mono sample.
        ASSERT_EQ(frames[2 * i], frames[2 * i + 1]);
        peak = std::max(peak, std::abs(frames[2 * i]));
        // A 1000 Hz tone crosses zero upward 1000 times in a second. The start of the first cycle
        // has no sample before it to compare with, hence the tolerance of one. Dropped or repeated
        // frames would shift the count.
        if (i > 0 && frames[2 * (i - 1)] < 0.0f && frames[2 * i] >= 0.0f) ++upwardCrossings;
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_NEAR(upwardCrossings, 1000, 1);
}

TEST(EngineFallbackDecoder, SeeksToAFrameAndReadsOnFromThere) {
    const std::string path =
        generateFixture("stereo-flac.flac", "sox -n -r 48000 -c 2 -b 16 {out} synth 1 sine 1000 vol 0.5");
    FallbackDecoder decoder;
    ASSERT_TRUE(decoder.open(path).ok());
    // The full decode is the reference for the seek. It also leaves the decoder at the end, so the
    // seek has to go backwards.
    std::vector<float> whole(2 * 48000);
    ASSERT_EQ(decoder.read(whole.data(), 48000).frames, 48000u);
    ASSERT_TRUE(decoder.seek(12345).ok());
    std::vector<float> part(2 * 100);
    ASSERT_EQ(decoder.read(part.data(), 100).frames, 100u);
    // Frame 12345 starts at interleaved sample 24690. FLAC is lossless, so the samples must match
    // exactly, and landing even one frame off would fail.
    for (std::size_t i = 0; i < part.size(); ++i) ASSERT_EQ(part[i], whole[2 * 12345 + i]);
}

TEST(EngineFallbackDecoder, RefusesWhatItCannotOpen) {
    FallbackDecoder decoder;
    const auto missing = decoder.open(testing::fixtureDirectory() + "/missing.flac");
    ASSERT_FALSE(missing.ok());
    // rfind with position 0 is a prefix test; the rest of the message depends on the cause.
    EXPECT_EQ(missing.errorMessage().rfind("Local decoder failed: ", 0), 0u);
    // The same object is used again below, so a failed open must leave it closed and ready for
    // another try.
    EXPECT_FALSE(decoder.isOpen());
    const std::string ogg = generateFixture(
        "tone.ogg", "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=1 -c:a libvorbis {out}");
    EXPECT_FALSE(decoder.open(ogg).ok());
}

}  // namespace
}  // namespace torvelina::engine
