/*
 * Checks how a track is reduced to a fixed number of peak values for drawing. Most tests feed
 * integer samples from memory through an opener, so the expected peaks can be worked out by hand;
 * the last one decodes a generated file with FFmpeg. Results are relative: the loudest slice
 * becomes 1 and silence stays 0. Each call also takes a stop flag, which is left false except
 * where refusal is tested.
 */
#include "host/engine/analysis/waveform_reader.h"

#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "loudness_memory_frame_source.h"

#include "engine/support/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina::engine {
namespace {

using testing::MemoryFrameSource;
using testing::MemorySourceLog;

// An opener over samples in memory: mono frames, full scale 2^31.
LoudnessSourceOpener memoryOpener(std::vector<std::int32_t> samples, int channels = 1) {
    // The samples are captured by value, so the opener doesn't depend on the caller's vector. The
    // path is ignored, which is why the tests can pass any name.
    return [samples, channels](const std::string&, int) -> Result<std::unique_ptr<LoudnessFrameSource>> {
        return std::unique_ptr<LoudnessFrameSource>(std::make_unique<MemoryFrameSource>(
            samples, 24000, channels, 0, std::make_shared<MemorySourceLog>()));
    };
}

// Scales by 2^31 - 1 rather than 2^31, so that 1.0 still fits into 32 bits.
std::int32_t level(double fraction) { return std::int32_t(std::lround(fraction * 2147483647.0)); }

TEST(WaveformReader, SlicesKeepTheirPeaksScaledToTheLoudest) {
    // Four equal stretches of 1024 frames at 0, a quarter, a half and -1/8 of full scale.
    std::vector<std::int32_t> samples;
    for (double stretch : {0.0, 0.25, 0.5, -0.125}) samples.insert(samples.end(), 1024, level(stretch));
    const std::atomic<bool> stop{false};
    // 4096 frames over 4 slices puts each stretch in a slice of its own.
    const auto waveform = readWaveform("memory", 4, memoryOpener(samples), stop);
    ASSERT_TRUE(waveform.ok()) << waveform.errorMessage();
    ASSERT_EQ(waveform.value().size(), 4u);
    EXPECT_FLOAT_EQ(waveform.value()[0], 0.0f);
    EXPECT_NEAR(waveform.value()[1], 0.5f, 1e-6);
    EXPECT_NEAR(waveform.value()[2], 1.0f, 1e-6);
    // Peaks go by magnitude: -0.125 against the loudest 0.5 gives 0.25.
    EXPECT_NEAR(waveform.value()[3], 0.25f, 1e-6);
}

TEST(WaveformReader, MoreSlicesThanBlocksRepeatTheBlockUnderThem) {
    // One block of 256 frames, then a second, louder one: 5 slices share them in time order.
    std::vector<std::int32_t> samples(256, level(0.2));
    samples.insert(samples.end(), 256, level(0.4));
    const std::atomic<bool> stop{false};
    const auto waveform = readWaveform("memory", 5, memoryOpener(samples), stop);
    ASSERT_TRUE(waveform.ok());
    // Slice i lies over block i * 2 / 5, rounded down, which gives 0, 0, 0, 1, 1. The quieter
    // block scales to 0.2 / 0.4 = 0.5.
    const std::vector<float> expected{0.5f, 0.5f, 0.5f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(waveform.value()[i], expected[i], 1e-6) << i;
}

TEST(WaveformReader, EveryChannelCountsAndSilenceStaysZero) {
    // Stereo: the right channel alone carries sound in the second half.
    std::vector<std::int32_t> samples;
    // Each turn adds one stereo frame of two values, so the 1024 frames split into two slices of
    // 512.
    for (int i = 0; i < 512; ++i) samples.insert(samples.end(), {0, 0});
    for (int i = 0; i < 512; ++i) samples.insert(samples.end(), {0, level(-0.3)});
    const std::atomic<bool> stop{false};
    const auto waveform = readWaveform("memory", 2, memoryOpener(samples, 2), stop);
    ASSERT_TRUE(waveform.ok());
    EXPECT_FLOAT_EQ(waveform.value()[0], 0.0f);
    // The only sound peaks at 0.3 and is itself the loudest, so it scales to 1. Reading the left
    // channel alone would give 0.
    EXPECT_FLOAT_EQ(waveform.value()[1], 1.0f);
}

TEST(WaveformReader, RefusesWhatItCannotAnswer) {
    const std::atomic<bool> running{false};
    const std::atomic<bool> stopped{true};
    const std::vector<std::int32_t> some(512, level(0.5));
    // Each call breaks one condition and keeps the others valid: no slices, one slice above the
    // limit, a source without samples, a stop flag already set and, last, a file that can't be
    // opened.
    EXPECT_FALSE(readWaveform("memory", 0, memoryOpener(some), running).ok());
    EXPECT_FALSE(readWaveform("memory", kWaveformMaxSamples + 1, memoryOpener(some), running).ok());
    EXPECT_FALSE(readWaveform("memory", 10, memoryOpener({}), running).ok());
    EXPECT_FALSE(readWaveform("memory", 10, memoryOpener(some), stopped).ok());
    const auto missing = readWaveform("/nowhere/x.flac", 10, openFfmpegLoudnessSource, running);
    EXPECT_FALSE(missing.ok());
}

TEST(WaveformReader, AFileIsReadToItsEnd) {
    // Two seconds of silence, then two seconds of a sine: the second half is up, the first down.
    const std::string file = testing::generateFixture(
        "waveform-half.flac",
        "ffmpeg -v error -y -f lavfi -i 'aevalsrc=0.5*sin(2*PI*440*t)*gte(t\\,2):s=44100:d=4' -ac 2 {out}");
    const std::atomic<bool> stop{false};
    const auto waveform = readWaveform(file, 100, openFfmpegLoudnessSource, stop);
    ASSERT_TRUE(waveform.ok()) << waveform.errorMessage();
    ASSERT_EQ(waveform.value().size(), 100u);
    EXPECT_LT(waveform.value()[10], 0.01f);
    // Slices 45 and 55 lie 200 ms before and after the change, clear of the edge itself. A 40 ms
    // slice holds more than 17 periods of 440 Hz, so each sounding slice comes close to the full
    // peak.
    EXPECT_LT(waveform.value()[45], 0.01f);
    EXPECT_GT(waveform.value()[55], 0.95f);
    // A slice close to the end shows that reading didn't stop partway through the file.
    EXPECT_GT(waveform.value()[95], 0.95f);
}

}  // namespace
}  // namespace torvelina::engine
