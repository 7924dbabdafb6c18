/*
 * Opens small audio files with FfmpegDecoder, reads them as interleaved floats and judges the
 * result by tone level, frame count or the value of single samples. A test first checks the result
 * of open(), then works on the decoder that result owns: info() for the format, readFrames() or
 * decodeAll() for audio, seek() for a new position. The value seek() returns is either the frame
 * where reading resumes or a negative FFmpeg error. The closing tests call the DTS check directly,
 * on WAV bytes built in memory and on two files.
 */
#include "host/engine/decode/ffmpeg_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/support/audio_fixtures.h"
#include "engine_fixtures.h"
#include "host/engine/decode/dts_sniff.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/build_folders.h"

namespace torvelina::engine {
namespace {

using test::decodeAll;
using test::fixturePath;
using test::toneAmplitude;

// Lengths are in frames, not samples: 88200 frames at 44100 Hz are two seconds whether the file is
// mono or stereo.
struct FormatCase {
    const char* file;
    int rateHz;
    int channels;
    const char* codec;
    int64_t expectedFrames;
    int64_t frameTolerance;  // lossy codecs pad or trim a little
    double amplitudeTolerance;
};

class DecodesFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodesFormat, ToTheSameToneLevelAndLength) {
    const FormatCase& c = GetParam();
    auto opened = FfmpegDecoder::open(fixturePath(c.file));
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    // The decoder belongs to the result, so this reference is valid only while opened is in scope.
    FfmpegDecoder& decoder = *opened.value();
    EXPECT_EQ(decoder.info().sampleRateHz, c.rateHz);
    EXPECT_EQ(decoder.info().channels, c.channels);
    // Four bytes even for 16-bit and 24-bit sources, because the decoder delivers float whatever
    // the file stores.
    EXPECT_EQ(decoder.info().bytesPerSample, 4);
    EXPECT_EQ(decoder.info().codecName, c.codec);
    // 88200 frames at 44100 Hz give 2000 ms. The 60 ms allowance covers lossy files whose stated
    // length includes codec padding.
    const int64_t expectedMs = c.expectedFrames * 1000 / c.rateHz;
    EXPECT_NEAR(decoder.info().durationMs, expectedMs, 60);

    const std::vector<float> samples = decodeAll(decoder);
    const auto frames = static_cast<int64_t>(samples.size()) / c.channels;
    EXPECT_NEAR(frames, c.expectedFrames, c.frameTolerance);
    for (int channel = 0; channel < c.channels; ++channel) {
        EXPECT_NEAR(toneAmplitude(samples, c.channels, channel, 440.0, c.rateHz), 0.5, c.amplitudeTolerance)
            << "channel " << channel;
        // A second probe away from the tone. Sound decoded at the wrong rate or with misread
        // samples could still hold some energy at 440 Hz, but it would also leak here.
        EXPECT_LT(toneAmplitude(samples, c.channels, channel, 1000.0, c.rateHz), 0.01);
    }
}

// Lossless rows allow no frame of difference, so a single lost or repeated frame fails. The AAC
// row allows 2100, a little over two AAC frames of 1024 samples.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodesFormat,
    ::testing::Values(FormatCase{"tone_44100_s16.wav", 44100, 2, "pcm_s16le", 88200, 0, 0.01},
                      FormatCase{"tone_44100_s24.wav", 44100, 2, "pcm_s24le", 88200, 0, 0.01},
                      FormatCase{"tone_44100_f32.wav", 44100, 2, "pcm_f32le", 88200, 0, 0.01},
                      FormatCase{"tone_44100_16.flac", 44100, 2, "flac", 88200, 0, 0.01},
                      FormatCase{"tone_96000_24.flac", 96000, 2, "flac", 192000, 0, 0.01},
                      FormatCase{"tone_44100.mp3", 44100, 2, "mp3float", 88200, 1200, 0.03},
                      FormatCase{"tone_mono.mp3", 44100, 1, "mp3float", 88200, 1200, 0.03},
                      FormatCase{"tone_44100.ogg", 44100, 2, "vorbis", 88200, 1200, 0.03},
                      FormatCase{"tone_48000.opus", 48000, 2, "opus", 96000, 1200, 0.03},
                      FormatCase{"tone_44100.m4a", 44100, 2, "aac", 88200, 2100, 0.03},
                      FormatCase{"tone_48000.wav", 48000, 2, "pcm_s24le", 48000, 0, 0.01},
                      FormatCase{"tone_88200.wav", 88200, 2, "pcm_s24le", 88200, 0, 0.01},
                      FormatCase{"tone_192000.wav", 192000, 2, "pcm_s24le", 192000, 0, 0.01}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "tone_44100.mp3" becomes "tone_44100_mp3". The cast matters because isalnum() is
        // undefined for negative char values.
        std::string name = info.param.file;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(FfmpegDecoder, SoxMonoToneStaysMono) {
    auto opened = FfmpegDecoder::open(fixturePath("sox_1k_mono.wav"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value()->info().channels, 1);
    EXPECT_EQ(opened.value()->info().sampleRateHz, 22050);
    const std::vector<float> samples = decodeAll(*opened.value());
    // One second of mono. Had the channel been doubled to stereo, there would be 44100 samples.
    EXPECT_EQ(samples.size(), 22050u);
    EXPECT_NEAR(toneAmplitude(samples, 1, 0, 1000.0, 22050), 0.5, 0.01);
}

TEST(FfmpegDecoder, SurroundFoldsToStereoWithFrontLeftOnTheLeftAndCentreOnBoth) {
    auto opened = FfmpegDecoder::open(fixturePath("surround_51.flac"));
    ASSERT_TRUE(opened.ok());
    ASSERT_EQ(opened.value()->info().channels, 2);
    const std::vector<float> samples = decodeAll(*opened.value());
    EXPECT_EQ(samples.size(), 2u * 96000u);
    // Each tone marks one source channel, 440 Hz the front left and 1000 Hz the centre, so these
    // four levels show how much of each reaches either side.
    const double leftFront = toneAmplitude(samples, 2, 0, 440.0, 48000);
    const double rightFront = toneAmplitude(samples, 2, 1, 440.0, 48000);
    const double leftCentre = toneAmplitude(samples, 2, 0, 1000.0, 48000);
    const double rightCentre = toneAmplitude(samples, 2, 1, 1000.0, 48000);
    EXPECT_GT(leftFront, 0.1);
    EXPECT_LT(rightFront, 1e-3);
    EXPECT_NEAR(leftCentre, rightCentre, 1e-4);
    // FFmpeg's default fold puts the centre 3 dB below a front channel.
    EXPECT_NEAR(leftCentre / leftFront, std::sqrt(0.5), 0.01);
}

struct RateCapCase {
    const char* file;
    int maxRateHz;
    int expectedRateHz;
};

class RateCap : public ::testing::TestWithParam<RateCapCase> {};

TEST_P(RateCap, HalvesWhileAboveTheCapAndDeliversOneSecond) {
    const RateCapCase& c = GetParam();
    auto opened = FfmpegDecoder::open(fixturePath(c.file), c.maxRateHz);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value()->info().sampleRateHz, c.expectedRateHz);
    const std::vector<float> samples = decodeAll(*opened.value());
    // The resampler's held-back tail comes out at the end, so nothing is lost.
    EXPECT_NEAR(static_cast<double>(samples.size() / 2), c.expectedRateHz, 2.0);
    EXPECT_NEAR(toneAmplitude(samples, 2, 0, 440.0, c.expectedRateHz), 0.5, 0.01);
    float after[16];
    // Reading past the end is harmless and repeatable: the second call must return 0 as well, not
    // an error or leftover audio.
    EXPECT_EQ(opened.value()->readFrames(after, 8), 0);
    EXPECT_EQ(opened.value()->readFrames(after, 8), 0);
}

// Halving goes on while the rate is above the cap: 352800 becomes 176400, then 88200, and 96000
// under a cap of 44100 goes through 48000 to 24000. A rate equal to the cap stays, and a cap of 0
// means no limit.
INSTANTIATE_TEST_SUITE_P(Rates, RateCap,
                         ::testing::Values(RateCapCase{"tone_352800.wav", 96000, 88200},
                                           RateCapCase{"tone_192000.wav", 96000, 96000},
                                           RateCapCase{"tone_192000.wav", 0, 192000},
                                           RateCapCase{"tone_88200.wav", 96000, 88200},
                                           RateCapCase{"tone_96000.wav", 44100, 24000}));

TEST(FfmpegDecoder, LengthWithoutHeaderOrBitRateComesFromAPacketScanAndReadingStartsAtTheBeginning) {
    auto opened = FfmpegDecoder::open(fixturePath("no_length.flac"));
    ASSERT_TRUE(opened.ok());
    // 132300 frames at 44100 Hz are exactly 3000 ms. The scan moves through the file to find this,
    // so the full frame count on the next line shows that reading went back to the start.
    EXPECT_EQ(opened.value()->info().durationMs, 3000);
    EXPECT_EQ(decodeAll(*opened.value()).size(), 2u * 132300u);
}

TEST(FfmpegDecoder, DtsInsideWavIsOpenedWithTheDtsDemuxer) {
    auto opened = FfmpegDecoder::open(fixturePath("dts_in.wav"));
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    // FFmpeg's codec name for DTS is "dca". A PCM name here would mean that the compressed stream
    // was being played as samples, which sounds like noise.
    EXPECT_EQ(opened.value()->info().codecName, "dca");
    EXPECT_EQ(opened.value()->info().sampleRateHz, 44100);
    const std::vector<float> samples = decodeAll(*opened.value());
    EXPECT_GT(toneAmplitude(samples, 2, 0, 440.0, 44100), 0.1);
}

struct BrokenCase {
    const char* file;
};

class BrokenInput : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenInput, FailsWithFfmpegsCodeAndLeavesNothingOpen) {
    const std::string path = fixturePath(GetParam().file);
    // Counted before opening and again while the failed result is still alive, so a descriptor
    // released only when the result is destroyed would count as a leak.
    const int descriptorsBefore = test::openDescriptorCount();
    auto opened = FfmpegDecoder::open(path);
    EXPECT_FALSE(opened.ok());
    // FFmpeg reports errors as negative numbers, and the code is passed on to the caller together
    // with the text.
    EXPECT_LT(opened.error().code, 0);
    EXPECT_TRUE(opened.errorMessage().starts_with("FFmpeg open failed: ")) << opened.errorMessage();
    EXPECT_EQ(test::openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BrokenInput,
                         ::testing::Values(BrokenCase{"empty.wav"}, BrokenCase{"garbage.mp3"},
                                           BrokenCase{"truncated.flac"}, BrokenCase{"missing.flac"}));

TEST(FfmpegDecoder, UndecodablePacketsAreSkippedAndOnlyAFileWhereNothingDecodesFails) {
    struct Row {
        const char* file;
        bool decodes;
    };
    for (const Row& row : {Row{"first_packet_damaged.ogg", true}, Row{"every_packet_damaged.ogg", false}}) {
        auto opened = FfmpegDecoder::open(fixturePath(row.file));
        // Opening succeeds even for the file in which nothing decodes; the failure appears at the
        // first seek, which has to decode to find its position.
        ASSERT_TRUE(opened.ok()) << row.file << ": " << opened.errorMessage();
        FfmpegDecoder& decoder = *opened.value();
        const int64_t resumed = decoder.seek(0);
        if (!row.decodes) {
            EXPECT_EQ(resumed, AVERROR_INVALIDDATA) << row.file;
            continue;
        }
        EXPECT_GE(resumed, 0) << row.file;
        const std::vector<float> samples = decodeAll(decoder);
        // One damaged packet costs at most its own frames (2048 at this rate and quality).
        EXPECT_NEAR(static_cast<double>(samples.size()) / 2, 88200.0, 3300.0) << row.file;
        EXPECT_NEAR(toneAmplitude(samples, 2, 0, 440.0, 44100), 0.5, 0.05) << row.file;
    }
}

TEST(FfmpegDecoder, EmptyPathFails) { EXPECT_FALSE(FfmpegDecoder::open("").ok()); }

TEST(FfmpegDecoder, LocalPathWithAColonIsAFileNotAProtocol) {
    const std::string dir = testing_support::buildFolder() + "/engine_fixtures";
    const std::string odd = dir + "/odd:name.wav";
    std::filesystem::copy_file(fixturePath("tone_48000.wav"), odd,
                               std::filesystem::copy_options::overwrite_existing);
    auto opened = FfmpegDecoder::open(odd);
    EXPECT_TRUE(opened.ok()) << opened.errorMessage();
}

// In the ramp files a sample's value tells its time, so each row can check both where the seek
// says it landed and where the audio really comes from.
struct SeekCase {
    const char* file;
    int64_t targetMs;
    int64_t toleranceFrames;  // how far before the target the seek point may lie
    double valueTolerance;    // how closely the first sample matches its position
};

class Seek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(Seek, LandsAtOrBeforeTheTargetAndTheFirstAudioIsFromThere) {
    const SeekCase& c = GetParam();
    auto opened = FfmpegDecoder::open(fixturePath(c.file));
    ASSERT_TRUE(opened.ok());
    FfmpegDecoder& decoder = *opened.value();
    // Reading 3000 stereo frames first leaves the decoder in mid-stream. Audio still held from
    // before the seek would then turn up after it and spoil the value check.
    std::vector<float> warmUp(2 * 3000);
    ASSERT_GT(decoder.readFrames(warmUp.data(), 3000), 0);

    const int64_t resumed = decoder.seek(c.targetMs);
    // 10000 ms is frame 441000; the ramp files are all taken to be at 44100 Hz.
    const int64_t target = c.targetMs * 44100 / 1000;
    ASSERT_GE(resumed, 0);
    EXPECT_LE(resumed, target);
    EXPECT_LE(target - resumed, c.toleranceFrames);

    // The ramp rises 1/40 per second: a sample's value names its time. Probed a little after
    // the seek point, since a lossy decoder needs a frame or two to settle.
    constexpr int64_t kProbeFrame = 4096;
    const std::vector<float> rest = decodeAll(decoder);
    ASSERT_GT(rest.size(), 2u * kProbeFrame);
    // For a seek that resumes at 441000 the probed frame is 445096, or about 10.093 s, so the
    // expected value is near 0.2523. One frame changes the ramp by about 5.7e-7, so the 1e-6
    // tolerance catches an error of two frames, while the 0.01 of the MP3 row allows 0.4 s.
    const double expected = static_cast<double>(resumed + kProbeFrame) / 44100.0 / 40.0;
    EXPECT_NEAR(rest[2 * kProbeFrame], expected, c.valueTolerance);
    EXPECT_FLOAT_EQ(rest[2 * kProbeFrame], rest[2 * kProbeFrame + 1]);
    // What remains must be the 882000 frames of the file less the resume position; too many would
    // mean repeated audio, too few a gap.
    EXPECT_NEAR(static_cast<double>(rest.size() / 2), static_cast<double>(20 * 44100 - resumed), 1200.0);
}

// Tolerance 0 asks for the exact frame, as in the WAV rows. The compressed rows may resume up to
// 44100 frames, one second, before the target, but not after it.
INSTANTIATE_TEST_SUITE_P(Files, Seek,
                         ::testing::Values(SeekCase{"ramp_20s.wav", 10000, 0, 1e-6},
                                           SeekCase{"ramp_20s.flac", 10000, 44100, 1e-6},
                                           SeekCase{"ramp_20s.wav", 0, 0, 1e-6},
                                           SeekCase{"ramp_20s.flac", 15000, 44100, 1e-6},
                                           SeekCase{"ramp_20s.mp3", 10000, 44100, 0.01}));

TEST(FfmpegDecoder, SeekInALosslessFileResumesAtTheExactSampleInsideACompressedBlock) {
    // Each sample holds its own index (n / 2^23, exact in 24 bits), so the first sample read
    // after a seek names the frame it came from.
    const std::string path = testing::generateFixture(
        "sample_index.flac",
        "ffmpeg -v error -y -f lavfi -i aevalsrc=n/8388608:sample_rate=44100:duration=6 "
        "-c:a flac -sample_fmt s32 {out}");
    auto opened = FfmpegDecoder::open(path);
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    FfmpegDecoder& decoder = *opened.value();
    ASSERT_EQ(decoder.info().channels, 1);
    // Inside 4096-sample blocks, forwards and backwards, and between two frames (4999 ms).
    for (const int64_t targetMs : {2000, 3540, 1000, 0, 4999}) {
        // Adding 500 rounds instead of cutting off: 4999 ms is frame 220455.9, so the target is
        // 220456, where plain division would give 220455.
        const int64_t target = (targetMs * 44100 + 500) / 1000;  // the nearest frame
        EXPECT_EQ(decoder.seek(targetMs), target) << targetMs;
        float first[64];
        ASSERT_EQ(decoder.readFrames(first, 64), 64) << targetMs;
        for (int i = 0; i < 64; ++i) {
            // Multiplying by 2^23 turns the sample back into its index. Six seconds hold only
            // 264600 frames, well within what a float stores exactly, so a difference of one frame
            // is visible.
            ASSERT_EQ(static_cast<int64_t>(std::lround(first[i] * 8388608.0F)), target + i) << targetMs;
        }
    }
}

TEST(FfmpegDecoder, SeekPastTheEndReturnsThePositionAndThenTheEnd) {
    auto opened = FfmpegDecoder::open(fixturePath("tone_44100_s16.wav"));
    ASSERT_TRUE(opened.ok());
    // The file lasts two seconds and the target is at sixty. That is not an error: seek() still
    // returns a position, and the caller learns of the end from the empty read that follows.
    const int64_t resumed = opened.value()->seek(60'000);
    EXPECT_GE(resumed, 0);
    EXPECT_TRUE(decodeAll(*opened.value()).empty());
}

// DTS sniff on hand-built headers.
std::vector<uint8_t> wavWithData(std::vector<uint8_t> data, bool extraChunkOddSize = false) {
    // The RIFF size stays zero, and the positive cases still have to be recognised, so the check
    // must not depend on that field.
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto chunk = [&](const char* id, const std::vector<uint8_t>& body) {
        bytes.insert(bytes.end(), id, id + 4);
        const auto size = static_cast<uint32_t>(body.size());
        // Chunk sizes are stored lowest byte first: 5 is written as 5, 0, 0, 0.
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(size >> (8 * i)));
        }
        bytes.insert(bytes.end(), body.begin(), body.end());
        // RIFF pads an odd chunk to an even length without counting the pad byte in its size. The
        // 5-byte LIST body takes 6 bytes, and a parser that skips only 5 would miss the data chunk
        // behind it.
        if (size & 1) {
            bytes.push_back(0);
        }
    };
    // The format body is just filler of the usual length, so the answer has to come from the data
    // chunk and not from a format tag.
    chunk("fmt ", std::vector<uint8_t>(16, 1));
    if (extraChunkOddSize) {
        chunk("LIST", std::vector<uint8_t>(5, 7));
    }
    chunk("data", data);
    return bytes;
}

TEST(DtsSniff, RecognisesEachSyncPatternAfterZeroWordsOnly) {
    struct Case {
        std::vector<uint8_t> data;
        bool oddChunk;
        bool expected;
    };
    // Leading zero words are skipped before the pattern is compared, but the first other word ends
    // the search: {0, 1, ...} is rejected although a pattern follows it. Zeros alone are silence,
    // not DTS.
    const std::vector<Case> cases = {
        {{0xFE, 0x7F, 0x01, 0x80, 1, 2}, false, true},  {{0, 0, 0, 0, 0x7F, 0xFE, 0x80, 0x01}, false, true},
        {{0, 0, 0xFF, 0x1F, 0x00, 0xE8}, true, true},   {{0x1F, 0xFF, 0xE8, 0x00}, false, true},
        {{0, 1, 0xFE, 0x7F, 0x01, 0x80}, false, false}, {{0, 0, 0, 0}, false, false},
        {{0x12, 0x34, 0x56, 0x78}, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = wavWithData(c.data, c.oddChunk);
        testing_support::keepFuzzSeed("dts_sniff", bytes);
        EXPECT_EQ(looksLikeDtsInWav(bytes.data(), bytes.size()), c.expected);
    }
    // A RIFF container with another form type must be refused on its header, before any chunk is
    // considered.
    const uint8_t notWave[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(looksLikeDtsInWav(notWave, sizeof notWave));
    // The file version is checked both ways, since a false positive would send an ordinary PCM
    // file to the DTS demuxer.
    EXPECT_FALSE(isDtsInWavFile(fixturePath("tone_44100_s16.wav")));
    EXPECT_TRUE(isDtsInWavFile(fixturePath("dts_in.wav")));
}

}  // namespace
}  // namespace torvelina::engine
