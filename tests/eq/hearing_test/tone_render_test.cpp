/*
 * Renders short test tones into memory and measures the peak per ear: the ear under test must
 * carry the tone while the other stays at exact zero. The full-level tone is probed at its first
 * frame, within both edges and after the fade, and a quieter tone then shows how level scales.
 */
#include "app/features/audio_dna/data/portaudio_tone_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace torvelina::audio_dna {
namespace {

// Samples are interleaved left then right, so frame i of a side sits at i * 2 + side. The range
// counts frames and leaves out to.
float peakOf(const std::vector<float>& frames, std::size_t side, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(frames[i * 2 + side]));
    return peak;
}

TEST(ToneRenderTest, OneSideOnlyCappedAtMinusSixDecibelsWithSoftEdges) {
    constexpr double rate = 48000.0;
    for (const TestEar ear : {TestEar::left, TestEar::right}) {
        const std::vector<float> frames = PortAudioToneGenerator::renderTone({1000, 1.0, 900, ear}, rate);
        const std::size_t count = frames.size() / 2;
        // 900 ms at 48000 Hz gives 43200 frames.
        ASSERT_EQ(count, 43200u);
        const std::size_t side = ear == TestEar::left ? 0 : 1;
        EXPECT_EQ(peakOf(frames, 1 - side, 0, count), 0.0f) << "the other ear hears nothing";
        // Full test level is -6 dBFS.
        EXPECT_NEAR(peakOf(frames, side, 0, count), 0.5, 1e-3);
        // The edges rise and fall over a few milliseconds instead of jumping.
        EXPECT_EQ(frames[side], 0.0f);
        EXPECT_LT(peakOf(frames, side, 0, 48), 0.25f);
        EXPECT_LT(peakOf(frames, side, count - 48, count), 0.25f);
        EXPECT_NEAR(peakOf(frames, side, 240, 480), 0.5, 1e-3) << "full level once the fade is over";
    }
    // Level 0.3 times the 0.5 of full level gives the expected 0.15.
    const std::vector<float> quiet = PortAudioToneGenerator::renderTone({125, 0.3, 900, TestEar::left}, rate);
    EXPECT_NEAR(peakOf(quiet, 0, 0, quiet.size() / 2), 0.15, 1e-3) << "levels scale linearly under the cap";
}

}  // namespace
}  // namespace torvelina::audio_dna
