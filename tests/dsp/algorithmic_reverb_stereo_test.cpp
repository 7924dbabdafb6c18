/*
 * Checks a stereo room reverb, from the delays and room values it derives through to the samples
 * it writes. One helper fills the settings, a second creates the reverb, and the tests run
 * interleaved float blocks through process in place. The wet signal is added on top of the dry
 * one, so subtracting a copy of the input leaves the wet part alone. Later tables cover refused
 * settings with their exact messages, and whole outputs compared by fingerprint. Sound stays in
 * the delay lines between calls, so a measurement starts from a newly built reverb unless that
 * carry-over is itself the subject.
 */
#include "host/engine/dsp/algorithmic_reverb_stereo.h"

#include "support/recorded_output.h"
#include "support/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace torvelina::dsp {
namespace {

using testing::inf;
using testing::nan;

ReverbSettings reverbSettings(double wet, double roomSize, double damping, double width,
                              double decayScale = 1.0) {
    // The values land in the struct's members by position, enabled first. The other five are all
    // doubles, so a reordered struct would still compile and could feed damping into width.
    return {true, wet, roomSize, damping, width, decayScale};
}

// Uses EXPECT because gtest's ASSERT macros only work in functions that return void. The reverb is
// then moved out of the result.
AlgorithmicReverbStereo build(const ReverbSettings& s, double rateHz = 48000.0) {
    auto built = AlgorithmicReverbStereo::create(s, rateHz);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.errorMessage());
    return std::move(built).value();
}

// Only frame 0 is non-zero, and its right sample is half the left one, so the channels carry
// different signals. The size is doubled because left and right samples alternate.
std::vector<float> impulse(std::size_t frames) {
    std::vector<float> block(frames * 2, 0.0f);
    block[0] = 1.0f;
    block[1] = 0.5f;
    return block;
}

// Sums the squares of both channels from fromFrame up to, but not including, toFrame. This is a
// total and not a mean, so two windows can only be compared when they are equally long.
double energyDb(const std::vector<float>& block, std::size_t fromFrame, std::size_t toFrame) {
    // The tiny start value makes pure silence come out as −300 dB instead of taking the logarithm
    // of zero.
    double sum = 1e-30;
    for (std::size_t i = 2 * fromFrame; i < 2 * toFrame; ++i) {
        sum += static_cast<double>(block[i]) * block[i];
    }
    return 10.0 * std::log10(sum);
}

TEST(AlgorithmicReverbStereo, CombLengthsFollowTheRate) {
    using Delays = std::array<std::array<std::size_t, 8>, 2>;
    const auto at48 = build(reverbSettings(0.3, 0.5, 0.5, 1.0), 48000.0).combDelaySamples();
    EXPECT_EQ(at48, (Delays{{{1215, 1293, 1390, 1476, 1548, 1623, 1695, 1747},
                             {1240, 1318, 1415, 1501, 1573, 1641, 1720, 1785}}}));
    const auto at441 = build(reverbSettings(0.3, 0.5, 0.5, 1.0), 44100.0).combDelaySamples();
    EXPECT_EQ(at441, (Delays{{{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1605},
                              {1139, 1211, 1300, 1379, 1445, 1508, 1580, 1640}}}));
}

TEST(AlgorithmicReverbStereo, PreDelayAndTapsComeFromTheRoom) {
    const auto reverb = build(reverbSettings(0.3, 0.7, 0.5, 1.0), 48000.0);
    EXPECT_EQ(reverb.preDelaySamples(), 384u);  // 8 ms
    // The last tap falls exactly at the end of the pre-delay, 384 samples in both lines.
    EXPECT_EQ(reverb.tapDelaySamples(), (std::array<std::size_t, 5>{42, 111, 169, 265, 384}));
}

// One point in the room table with the values expected there. Sizes 0.5 and 0.7 share the first
// row, and 0.965 and 1.0 share the last, so both ends are flat. Damping changes only the high-band
// decay, by the factor 1.25 − 0.5 × damping: 0.38 becomes 0.285 at damping 1 and 0.475 at damping
// 0. A decayScale of 2 doubles both decay times, 0.22 to 0.44 and 0.09 to 0.18, and leaves the
// other values alone.
struct RoomCase {
    double roomSize;
    double damping;
    double decayScale;
    ReverbRoomParameters expected;
};

// The leading :: is needed because plain testing means the project's own helper namespace here,
// not gtest's.
class RoomTable : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomTable, InterpolatesTheRow) {
    const RoomCase p = GetParam();
    const auto got = build(reverbSettings(0.3, p.roomSize, p.damping, 1.0, p.decayScale)).parameters();
    EXPECT_NEAR(got.lowDecaySeconds, p.expected.lowDecaySeconds, 1e-9);
    EXPECT_NEAR(got.highDecaySeconds, p.expected.highDecaySeconds, 1e-9);
    EXPECT_NEAR(got.crossoverHz, p.expected.crossoverHz, 1e-9);
    EXPECT_NEAR(got.preDelayMs, p.expected.preDelayMs, 1e-9);
    EXPECT_NEAR(got.diffusion1, p.expected.diffusion1, 1e-9);
    EXPECT_NEAR(got.diffusion2, p.expected.diffusion2, 1e-9);
    EXPECT_NEAR(got.modulationDepth, p.expected.modulationDepth, 1e-9);
    EXPECT_NEAR(got.crossFeed, p.expected.crossFeed, 1e-9);
}

// Damping 0.5 keeps the high-band decay at its table value (factor 1.25 − 0.25).
INSTANTIATE_TEST_SUITE_P(
    Rows, RoomTable,
    ::testing::Values(RoomCase{0.5, 0.5, 1.0, {0.22, 0.09, 600, 8, 0.7, 0.55, 0.4, 0.05}},        // first row
                      RoomCase{0.9, 0.5, 1.0, {0.465, 0.21, 515, 50, 0.765, 0.6375, 1.0, 0.09}},  // halfway
                      RoomCase{1.0, 0.5, 1.0, {0.72, 0.38, 400, 100, 0.8, 0.68, 1.5, 0.12}},      // last row
                      RoomCase{0.965, 1.0, 1.0, {0.72, 0.38 * 0.75, 400, 100, 0.8, 0.68, 1.5, 0.12}},
                      RoomCase{0.965, 0.0, 1.0, {0.72, 0.38 * 1.25, 400, 100, 0.8, 0.68, 1.5, 0.12}},
                      RoomCase{0.7, 0.5, 2.0, {0.44, 0.18, 600, 8, 0.7, 0.55, 0.4, 0.05}}));

TEST(AlgorithmicReverbStereo, DisabledOrSilentWetLeavesTheBlockBitIdentical) {
    ReverbSettings disabled = reverbSettings(0.5, 0.8, 0.5, 1.0);
    disabled.enabled = false;
    // A wet level of 1e-7 is enabled and in range, yet counts as silent, so it must bypass the
    // block just as the disabled reverb does.
    for (const ReverbSettings& s : {disabled, reverbSettings(1e-7, 0.8, 0.5, 1.0)}) {
        auto reverb = build(s);
        auto block = testing::stereoSine(440.0, 48000.0, 4800, 0.8);
        const auto original = block;
        reverb.process(block.data(), 4800);
        EXPECT_EQ(block, original);
    }
}

TEST(AlgorithmicReverbStereo, DryPassesUntouchedUntilTheFirstReflection) {
    auto reverb = build(reverbSettings(1.0, 0.7, 0.5, 1.0));
    // This room's first tap is 42 samples at 48 kHz, and frame 0 comes back at frame 41, hence the
    // − 1. Frames 0 to 40 must equal the input exactly even at wet 1, because the dry signal is
    // not turned down as the wet level rises.
    const std::size_t firstWetFrame = reverb.tapDelaySamples()[0] - 1;
    auto block = testing::stereoSine(440.0, 48000.0, 4800, 0.8, true);
    const auto original = block;
    reverb.process(block.data(), 4800);
    for (std::size_t i = 0; i < 2 * firstWetFrame; ++i) {
        ASSERT_EQ(block[i], original[i]) << i;
    }
    // The first reflection brings back frame 0, whose right sample (the cosine) is 0.8.
    EXPECT_NE(block[2 * firstWetFrame + 1], original[2 * firstWetFrame + 1]);
}

TEST(AlgorithmicReverbStereo, WidthOneKeepsEachWetChannelOnItsSideWidthZeroSharesThem) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> input(2 * 9600);
    for (float& x : input) {
        x = noise(random);
    }
    auto wide = input;
    auto narrow = input;
    // The two reverbs differ only in width, so they build the same wet signal and must part only
    // in the final mix. At width 0 each side receives the mean of the two wide channels.
    auto wideReverb = build(reverbSettings(0.6, 0.9, 0.4, 1.0));
    auto narrowReverb = build(reverbSettings(0.6, 0.9, 0.4, 0.0));
    wideReverb.process(wide.data(), 9600);
    narrowReverb.process(narrow.data(), 9600);

    double wetEnergy = 0.0;
    for (std::size_t i = 0; i < 9600; ++i) {
        const double wideLeft = wide[2 * i] - input[2 * i];
        const double wideRight = wide[2 * i + 1] - input[2 * i + 1];
        const double narrowLeft = narrow[2 * i] - input[2 * i];
        const double narrowRight = narrow[2 * i + 1] - input[2 * i + 1];
        // The wet part is recovered by subtracting the input from a rounded float sum, so a small
        // tolerance is needed here.
        ASSERT_NEAR(narrowLeft, (wideLeft + wideRight) / 2.0, 1e-6) << i;
        ASSERT_NEAR(narrowRight, (wideLeft + wideRight) / 2.0, 1e-6) << i;
        wetEnergy += wideLeft * wideLeft;
    }
    // If the wet path were silent, the comparisons above would hold trivially with zeros. This
    // line rules that out.
    EXPECT_GT(wetEnergy, 1.0);
}

// The same signal runs twice, once with non-finite frames and once with zeros in their place. A
// NaN never equals itself, so a single one left in the output would fail the block comparison.
TEST(AlgorithmicReverbStereo, NonFiniteInputCountsAsSilenceDryPartIncluded) {
    auto withNan = impulse(12000);
    auto withZero = withNan;
    for (std::size_t frame : {0u, 1000u, 9000u}) {
        withNan[2 * frame] = std::numeric_limits<float>::quiet_NaN();
        withNan[2 * frame + 1] = std::numeric_limits<float>::infinity();
        withZero[2 * frame] = 0.0f;
        withZero[2 * frame + 1] = 0.0f;
    }
    // The loop has just overwritten the impulse in frame 0, so the left sample of frame 2 takes
    // over as the source of the tail.
    withNan[4] = 1.0f;  // something to reverberate
    withZero[4] = 1.0f;
    auto a = build(reverbSettings(0.5, 0.8, 0.5, 0.7));
    auto b = build(reverbSettings(0.5, 0.8, 0.5, 0.7));
    a.process(withNan.data(), 12000);
    b.process(withZero.data(), 12000);
    EXPECT_EQ(withNan, withZero);
    EXPECT_EQ(withNan[0], 0.0f);         // nothing has reached the wet path yet
    EXPECT_NE(withNan[2 * 9000], 0.0f);  // inside the tail a NaN frame carries the wet terms alone
}

TEST(AlgorithmicReverbStereo, TailDecaysFasterInSmallRoomsAndScalesWithDecay) {
    const std::size_t frames = 48000;
    // Returns how far the energy falls between two windows of 4800 frames whose starts lie 0.2 s
    // apart. A decay time T should give −0.2 × 60 / T dB.
    auto measure = [&](double roomSize, double decayScale) {
        auto reverb = build(reverbSettings(1.0, roomSize, 0.5, 1.0, decayScale));
        auto block = impulse(frames);
        reverb.process(block.data(), frames);
        block[0] = 0.0f;  // drop the dry impulse
        block[1] = 0.0f;
        // Once the late tail is dense: 0.6–0.7 s against 0.4–0.5 s.
        return energyDb(block, 28800, 33600) - energyDb(block, 19200, 24000);
    };
    // A 60 dB fall over the low-band decay time: 0.2 s of a 0.22 s decay is about −55 dB.
    EXPECT_NEAR(measure(0.7, 1.0), -0.2 * 60.0 / 0.22, 6.0);
    // The last table row decays in 0.72 s, which predicts −16.7 dB. Doubling the decay scale gives
    // 1.44 s and −8.3 dB.
    const double large = measure(0.965, 1.0);
    EXPECT_NEAR(large, -0.2 * 60.0 / 0.72, 6.0);
    const double longer = measure(0.965, 2.0);
    EXPECT_NEAR(longer, -0.2 * 60.0 / 1.44, 6.0);
    // With ±6 dB allowed on each, the two results above could overlap, so their order is checked
    // separately.
    EXPECT_GT(longer, large + 3.0);
}

TEST(AlgorithmicReverbStereo, WetSignalStaysBoundedForLoudInput) {
    // These settings ring very long: the low band decays over 0.72 × 8 = 5.76 s, and damping 0
    // gives the high band its slowest decay. Two seconds of a tone at four times full scale then
    // let the energy build up, yet the wet part must stay below 1.
    auto reverb = build(reverbSettings(1.0, 0.965, 0.0, 1.0, 8.0));
    auto block = testing::stereoSine(100.0, 48000.0, 96000, 4.0);
    const auto original = block;
    reverb.process(block.data(), 96000);
    for (std::size_t i = 0; i < block.size(); ++i) {
        ASSERT_LT(std::abs(block[i] - original[i]), 1.0f) << i;
    }
}

TEST(AlgorithmicReverbStereo, ResetClearsTheTail) {
    auto reverb = build(reverbSettings(0.8, 0.965, 0.5, 1.0));
    auto block = impulse(4800);
    reverb.process(block.data(), 4800);
    reverb.reset();
    // One second outlasts the pre-delay of 100 ms and the longest comb of 1785 samples, so sound
    // left in those lines would come out here. The result must be exactly zero, not merely quiet.
    std::vector<float> silence(2 * 48000, 0.0f);
    reverb.process(silence.data(), 48000);
    for (float x : silence) {
        ASSERT_EQ(x, 0.0f);
    }
}

// A rate may miss a supported one by about 0.001 Hz: 48000.001 is accepted and 48000.002 is not.
// NaN and infinity match no rate.
TEST(AlgorithmicReverbStereo, SupportedRates) {
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 48000.001, 96000.0 - 0.0009}) {
        EXPECT_TRUE(AlgorithmicReverbStereo::isSupportedRate(rate)) << rate;
    }
    for (double rate : {32000.0, 22050.0, 192000.0, 48000.002, nan, inf}) {
        EXPECT_FALSE(AlgorithmicReverbStereo::isSupportedRate(rate)) << rate;
    }
}

struct BadReverb {
    double rateHz;
    ReverbSettings settings;
    const char* text;
};

class ReverbRangeChecks : public ::testing::TestWithParam<BadReverb> {};

TEST_P(ReverbRangeChecks, RefusesWithItsText) {
    const BadReverb p = GetParam();
    auto built = AlgorithmicReverbStereo::create(p.settings, p.rateHz);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.errorMessage(), p.text);
}

constexpr const char* rateText = "AlgorithmicReverbStereo supports 44100, 48000, 88200 and 96000 Hz.";
constexpr const char* decayText = "Reverb decay_scale must be finite in 0.25..8.";
constexpr const char* wetText = "Reverb wet must be finite in 0..1.";
constexpr const char* roomText = "Reverb room_size must be finite in 0..1.";
constexpr const char* dampingText = "Reverb damping must be finite in 0..1.";
constexpr const char* widthText = "Reverb width must be finite in 0..1.";

INSTANTIATE_TEST_SUITE_P(
    Table, ReverbRangeChecks,
    ::testing::Values(BadReverb{32000.0, reverbSettings(0.3, 0.5, 0.5, 1.0), rateText},
                      BadReverb{nan, reverbSettings(0.3, 0.5, 0.5, 1.0), rateText},
                      BadReverb{192000.0, reverbSettings(2.0, 0.5, 0.5, 1.0, 0.0), rateText},
                      BadReverb{48000.0, reverbSettings(2.0, 0.5, 0.5, 1.0, 0.24), decayText},
                      BadReverb{48000.0, reverbSettings(0.3, 0.5, 0.5, 1.0, 8.5), decayText},
                      BadReverb{48000.0, reverbSettings(0.3, 0.5, 0.5, 1.0, nan), decayText},
                      BadReverb{48000.0, reverbSettings(-0.1, 0.5, 0.5, 1.0), wetText},
                      BadReverb{48000.0, reverbSettings(1.1, 2.0, 0.5, 1.0), wetText},
                      BadReverb{48000.0, reverbSettings(0.3, -0.01, 0.5, 1.0), roomText},
                      BadReverb{48000.0, reverbSettings(0.3, inf, 0.5, 1.0), roomText},
                      BadReverb{48000.0, reverbSettings(0.3, 0.5, 1.5, 1.0), dampingText},
                      BadReverb{48000.0, reverbSettings(0.3, 0.5, nan, 1.0), dampingText},
                      BadReverb{48000.0, reverbSettings(0.3, 0.5, 0.5, -1.0), widthText},
                      BadReverb{48000.0, reverbSettings(0.3, 0.5, 0.5, 1.01), widthText}));

// A fixed, music-like signal (noise, a swept tone, a loud burst, non-finite samples and a long
// fade into silence) through the reverb in odd block sizes, fingerprinted bit for bit. The
// fingerprints were recorded from a straightforward one-channel-at-a-time implementation, so a
// rewrite for speed must reproduce every output bit, including the flushed tails and the phasor
// renormalisation after a second.
struct RecordedOutput {
    double rateHz;
    ReverbSettings settings;
    std::uint64_t fingerprint;
};

class ReverbRecording : public ::testing::TestWithParam<RecordedOutput> {};

TEST_P(ReverbRecording, ReproducesTheRecordedOutputBitForBit) {
    const RecordedOutput& recorded = GetParam();
    auto reverb = build(recorded.settings, recorded.rateHz);
    auto block = testing::recordingInput(recorded.rateHz);
    // Uneven block sizes make the result depend on state being carried correctly across calls, so
    // the output must not depend on where blocks begin and end.
    testing::processInOddBlocks(block,
                                [&](float* part, std::size_t frames) { reverb.process(part, frames); });
    // On a mismatch the new fingerprint is printed in hexadecimal, the notation used in the table
    // below.
    EXPECT_EQ(testing::fingerprintOf(block), recorded.fingerprint)
        << std::hex << testing::fingerprintOf(block);
}

INSTANTIATE_TEST_SUITE_P(
    AlgorithmicReverbStereo, ReverbRecording,
    ::testing::Values(
        RecordedOutput{44100.0, reverbSettings(0.35, 0.48, 0.38, 0.9), 0x68509cda36d00092ull},
        RecordedOutput{48000.0, reverbSettings(1.0, 0.965, 0.0, 1.0, 8.0), 0xbd5dad3086938ad9ull},
        RecordedOutput{88200.0, reverbSettings(0.6, 0.8, 1.0, 0.0, 0.25), 0xcfae417882b1d06bull},
        RecordedOutput{96000.0, reverbSettings(0.2, 0.9, 0.5, 0.5, 2.0), 0x96aca21e630c6ecfull}),
    [](const ::testing::TestParamInfo<RecordedOutput>& info) {
        // The rate becomes part of the test name, such as 44100Hz. Gtest requires unique names
        // within a suite, so a second row at the same rate would need a different naming scheme.
        return std::to_string(static_cast<int>(info.param.rateHz)) + "Hz";
    });

}  // namespace
}  // namespace torvelina::dsp
