/*
 * Writes generated signals to real audio files, opens them through the FFmpeg source and checks
 * both the raw frames it delivers and the loudness a scan computes from them. Tests of rate,
 * channels and duration read the source directly, while the others go through scanFile(), which
 * runs the same scan with that source as its opener. Results are judged against known signal
 * lengths and levels, against a second scan of the same file, or against two external tools. Some
 * tests therefore need the ffmpeg and loudgain programs to be installed.
 */
#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/loudness_scan.h"

#include "loudness_test_files.h"
#include "loudness_test_signals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace torvelina::engine {
namespace {

using testing::ScratchFolder;
using testing::SignalBuilder;

// Reads to the end and returns frames, not samples. An error, being negative, ends the loop just
// like the end of the file, so callers detect it by a short count.
std::int64_t readAll(LoudnessFrameSource& source) {
    std::vector<std::int32_t> buffer(16384);
    std::int64_t samples = 0;
    while (true) {
        const std::int64_t count = source.read(buffer.data(), buffer.size());
        if (count <= 0) break;
        // A read must end on a frame boundary, or the channels would be swapped in everything that
        // follows.
        EXPECT_EQ(count % source.channels(), 0);
        samples += count;
    }
    return samples / source.channels();
}

// A maxRateHz of 0 sets no cap, and a sampleSeconds of 0 measures the whole file; otherwise
// sampleSeconds is the total length of the excerpts. The cancel flag is never raised here.
LoudnessScanResult scanFile(const std::filesystem::path& path, std::int32_t maxRateHz,
                            std::int32_t sampleSeconds) {
    std::atomic<bool> cancel{false};
    return scanLoudness(openFfmpegLoudnessSource,
                        LoudnessScanRequest{path.string(), maxRateHz, sampleSeconds}, cancel);
}

// The rate is halved until it is no higher than the cap: 192,000 goes to 96,000 and then 48,000,
// and 88,200 becomes 44,100 under a cap of 48,000. An odd rate cannot be halved to a whole number,
// so 11,025 stays as it is even though it exceeds its cap of 8000.
TEST(LoudnessFfmpegSourceTest, RateIsHalvedWhileAboveTheCapAndEven) {
    struct Case {
        int fileRateHz;
        int maxRateHz;
        int expectedRateHz;
    };
    const Case cases[] = {
        {96000, 48000, 48000}, {192000, 48000, 48000}, {88200, 48000, 44100},  {44100, 48000, 44100},
        {96000, 0, 96000},     {11025, 8000, 11025},   {176400, 96000, 88200},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SignalBuilder signal(c.fileRateHz, 2);
        signal.sine(1000, -20, 1.0);
        // The name depends on the file rate alone, so the second 96,000 Hz case writes its file
        // over the first.
        const auto path = folder.file("rate-" + std::to_string(c.fileRateHz) + ".wav");
        ASSERT_TRUE(testing::writeAudioFile(path, signal, SF_FORMAT_WAV | SF_FORMAT_PCM_24));

        auto source = openFfmpegLoudnessSource(path.string(), c.maxRateHz);
        ASSERT_TRUE(source.ok()) << source.errorMessage();
        EXPECT_EQ(source.value()->sampleRateHz(), c.expectedRateHz)
            << c.fileRateHz << " under " << c.maxRateHz;
        EXPECT_EQ(source.value()->channels(), 2);
        EXPECT_EQ(source.value()->durationMs(), 1000);
        // One second at the output rate, give or take the resampler's edges.
        EXPECT_NEAR(static_cast<double>(readAll(*source.value())), c.expectedRateHz, 64.0) << c.fileRateHz;
    }
}

// Half a second at 48,000 Hz is 24,000 frames. The count can be exact because nothing is
// resampled, and it is the same for six channels because readAll() divides by the channels
// delivered, not those in the file.
TEST(LoudnessFfmpegSourceTest, MonoStaysMonoAndMoreChannelsComeOutStereo) {
    ScratchFolder folder;
    for (const auto& [channels, expected] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{6, 2}}) {
        SignalBuilder signal(48000, channels);
        signal.sine(1000, -20, 0.5);
        const auto path = folder.file("channels-" + std::to_string(channels) + ".flac");
        ASSERT_TRUE(testing::writeAudioFile(path, signal, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
        auto source = openFfmpegLoudnessSource(path.string(), 0);
        ASSERT_TRUE(source.ok()) << source.errorMessage();
        EXPECT_EQ(source.value()->channels(), expected);
        EXPECT_EQ(readAll(*source.value()), 24000);
    }
}

TEST(LoudnessFfmpegSourceTest, UnreadableFilesGiveCodeOne) {
    ScratchFolder folder;
    const auto text = folder.file("not-audio.mp3");
    std::ofstream(text) << "this is not audio";
    // The values every failed scan must carry: no loudness, a peak at the floor of -120 dBFS and
    // no seconds measured.
    const LoudnessScanResult unreadable{LoudnessScanCode::unreadable, 0.0, -120.0, 0.0};
    EXPECT_EQ(scanFile(text, 0, 0), unreadable);
    EXPECT_EQ(scanFile(folder.file("missing.flac"), 0, 0), unreadable);
}

// FFmpeg takes a prefix before a colon as the name of a protocol, so a path passed on unchanged
// could join files, cut out part of one or read standard input. The file is first measured under
// its plain name, which shows that the later refusals are due to the spelling.
TEST(LoudnessFfmpegSourceTest, PathsAreFilesNotFfmpegProtocols) {
    ScratchFolder folder;
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -20, 1.0);
    const auto path = folder.file("plain.wav");
    ASSERT_TRUE(testing::writeAudioFile(path, signal, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    EXPECT_EQ(scanFile(path, 0, 0).code, LoudnessScanCode::measured);

    const LoudnessScanResult unreadable{LoudnessScanCode::unreadable, 0.0, -120.0, 0.0};
    for (const std::string& spelled : {"concat:" + path.string() + "|" + path.string(),
                                       "subfile,,start,0,end,0,,:" + path.string(), std::string("pipe:0")}) {
        EXPECT_EQ(scanFile(spelled, 0, 0), unreadable) << spelled;
    }

    // A file whose name merely contains a colon is still a file.
    const auto colon = folder.file("a:b.wav");
    std::filesystem::copy_file(path, colon);
    EXPECT_EQ(scanFile(colon, 0, 0).code, LoudnessScanCode::measured);
}

// Both files can be read, yet no block counts towards loudness: in the first they are all silent,
// and the second is 0.35 s long, shorter than one 400 ms block. Peak and seconds are still
// reported.
TEST(LoudnessFfmpegSourceTest, SilentAndShortFilesGiveCodeThree) {
    ScratchFolder folder;
    SignalBuilder silence(44100, 2);
    silence.silence(3);
    const auto silent = folder.file("silence.flac");
    ASSERT_TRUE(testing::writeAudioFile(silent, silence, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    const LoudnessScanResult silentResult = scanFile(silent, 0, 0);
    EXPECT_EQ(silentResult.code, LoudnessScanCode::nothingGated);
    // Here 0.0 stands for "no value" and not for a very loud file, so the code has to be looked at
    // before lufs.
    EXPECT_EQ(silentResult.lufs, 0.0);
    EXPECT_EQ(silentResult.peakDbfs, -120.0);
    EXPECT_NEAR(silentResult.seconds, 3.0, 1e-9);

    SignalBuilder shortSine(48000, 2);
    shortSine.sine(1000, -3, 0.35);
    const auto shortFile = folder.file("short.wav");
    ASSERT_TRUE(testing::writeAudioFile(shortFile, shortSine, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const LoudnessScanResult shortResult = scanFile(shortFile, 0, 0);
    EXPECT_EQ(shortResult.code, LoudnessScanCode::nothingGated);
    EXPECT_NEAR(shortResult.peakDbfs, -3.0, 0.01);
    EXPECT_NEAR(shortResult.seconds, 0.35, 1e-9);
}

// The file is twice as long as the 30 s asked for, so the scan has to jump between excerpts
// instead of reading straight through.
TEST(LoudnessFfmpegSourceTest, ExcerptsOfALongFileAreReadAfterSeeks) {
    ScratchFolder folder;
    SignalBuilder signal(44100, 2);
    signal.pinkNoise(-18, 60, 3);
    const auto path = folder.file("long.flac");
    ASSERT_TRUE(testing::writeAudioFile(path, signal, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));

    const LoudnessScanResult sampled = scanFile(path, 0, 30);
    const LoudnessScanResult whole = scanFile(path, 0, 0);
    ASSERT_EQ(sampled.code, LoudnessScanCode::measured);
    ASSERT_EQ(whole.code, LoudnessScanCode::measured);
    // Three excerpts of 10 s, each ending with the read that completes it.
    EXPECT_GE(sampled.seconds, 30.0);
    // Each excerpt may run over by less than one read of 8192 frames, so three together stay under
    // 30.56 s.
    EXPECT_LT(sampled.seconds, 30.0 + 3 * 8192.0 / 44100.0);
    EXPECT_NEAR(whole.seconds, 60.0, 1e-9);
    // Steady noise measures the same in parts as whole.
    EXPECT_NEAR(sampled.lufs, whole.lufs, 0.2);
}

TEST(LoudnessFfmpegSourceTest, AFileWithNeitherLengthNorBitRateIsMeasuredFromExcerptsAfterAPacketScan) {
    ScratchFolder folder;
    const auto path = folder.file("piped.flac");
    // FLAC written to a pipe: its header gives no length and the container no bit rate.
    ASSERT_TRUE(
        testing::runCommand("ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "
                            "\"anoisesrc=color=pink:amplitude=0.1:sample_rate=44100:duration=60\" "
                            "-ac 2 -f flac - > " +
                            testing::quoted(path)));
    // Opened separately from the scan to look at the duration, which here has to be found from the
    // packets.
    auto source = openFfmpegLoudnessSource(path.string(), 0);
    ASSERT_TRUE(source.ok()) << source.errorMessage();
    EXPECT_NEAR(static_cast<double>(source.value()->durationMs()), 60000.0, 1000.0);

    const LoudnessScanResult sampled = scanFile(path, 0, 30);
    ASSERT_EQ(sampled.code, LoudnessScanCode::measured);
    EXPECT_GE(sampled.seconds, 29.0);  // three 10-second excerpts, not the whole minute
    EXPECT_LT(sampled.seconds, 31.0);
}

// The cap of 48,000 halves the file's 96,000 Hz. The highest tone, 15 kHz, is well below the new
// limit of 24 kHz, so both scans must agree closely.
TEST(LoudnessFfmpegSourceTest, RateCapMeasuresTheSameLoudness) {
    ScratchFolder folder;
    // Nothing above 20 kHz, so halving the rate removes nothing the meter would count.
    SignalBuilder signal(96000, 2);
    signal.chord({{80, -20}, {1000, -18}, {6000, -24}, {15000, -30}}, 3).chord({{300, -30}, {2000, -26}}, 3);
    const auto path = folder.file("hires.wav");
    ASSERT_TRUE(testing::writeAudioFile(path, signal, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    const LoudnessScanResult full = scanFile(path, 0, 0);
    const LoudnessScanResult capped = scanFile(path, 48000, 0);
    ASSERT_EQ(full.code, LoudnessScanCode::measured);
    ASSERT_EQ(capped.code, LoudnessScanCode::measured);
    EXPECT_NEAR(capped.lufs, full.lufs, 0.05);
}

// Music-like signals measured by this scanner, by ffmpeg's ebur128 filter and by loudgain.
TEST(LoudnessFfmpegSourceTest, AgreesWithFfmpegAndLoudgainWithinATenth) {
    struct Case {
        const char* name;
        SignalBuilder signal;
        int format;
    };
    SignalBuilder pink(44100, 2);
    pink.pinkNoise(-16, 20, 1);
    SignalBuilder quietPink(48000, 2);
    // Three equal sections at clearly different levels put the relative gate to work. The mean
    // lies about 4.7 dB under the loudest section and the gate 10 dB under that mean, near -28.7
    // on the same scale, so the sections at -30 and -45 drop out. A meter without that gate would
    // read about 4.7 dB too low.
    quietPink.pinkNoise(-30, 8, 2).pinkNoise(-14, 8, 3).pinkNoise(-45, 8, 4);
    SignalBuilder tones(48000, 2);
    tones.chord({{110, -18}, {440, -20}, {2500, -26}, {7000, -30}}, 10)
        .chord({{55, -12}, {880, -24}, {12000, -28}}, 6)
        .chord({{220, -40}, {3300, -45}}, 6);
    SignalBuilder hires(96000, 2);
    hires.chord({{60, -14}, {1000, -22}, {15000, -24}}, 5).pinkNoise(-24, 5, 5);
    const Case cases[] = {
        {"pink.flac", pink, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"pink-sections.flac", quietPink, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"tones.wav", tones, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"hires.wav", hires, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        const auto path = folder.file(c.name);
        ASSERT_TRUE(testing::writeAudioFile(path, c.signal, c.format)) << c.name;
        // No cap and no excerpts, so that all three programs measure the same audio.
        const LoudnessScanResult ours = scanFile(path, 0, 0);
        ASSERT_EQ(ours.code, LoudnessScanCode::measured) << c.name;

        const auto ffmpeg = testing::ffmpegIntegratedLufs(path);
        // An empty result means that the tool gave no reading; this stops the test before the
        // value is dereferenced.
        ASSERT_TRUE(ffmpeg.has_value()) << c.name;
        EXPECT_NEAR(ours.lufs, *ffmpeg, 0.1) << c.name;

        const auto loudgain = testing::loudgainIntegratedLufs(path);
        ASSERT_TRUE(loudgain.has_value()) << c.name;
        EXPECT_NEAR(ours.lufs, *loudgain, 0.1) << c.name;
    }
}

}  // namespace
}  // namespace torvelina::engine
