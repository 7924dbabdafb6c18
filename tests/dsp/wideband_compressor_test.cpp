/*
 * Checks a stereo compressor that measures the power of both channels together, converts it to a
 * requested gain and smooths that into the applied gain. The tests read these three stages back
 * through telemetry after process has changed the block in place. Steady tones verify the static
 * curve, silence after a loud passage verifies the release, and tables cover refused settings.
 * Recorded fingerprints at the end guard the exact samples. Detector and gain carry over between
 * process calls until reset.
 */
#include "host/engine/dsp/wideband_compressor.h"

#include "support/recorded_output.h"
#include "support/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace torvelina::dsp {
namespace {

using testing::rmsDb;
using testing::stereoSine;

using testing::inf;
using testing::nan;
using testing::rateHz;

// Fixes the attack at 10 ms and the release at 100 ms, which are 480 and 4,800 frames at 48 kHz;
// the expected values below rely on both.
WidebandCompressorSettings settings(double thresholdDbfs, double ratio, double kneeDb,
                                    double maximumReductionDb) {
    return {true, thresholdDbfs, ratio, kneeDb, 10.0, 100.0, maximumReductionDb};
}

WidebandCompressor buildCompressor(const WidebandCompressorSettings& s) {
    auto built = WidebandCompressor::create(s, rateHz);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.errorMessage());
    return std::move(built).value();
}

TEST(WidebandCompressor, InactiveSettingsPassTheBlockBitIdentical) {
    // Three independent ways to be inactive. The input is at full scale, so telemetry still at
    // -120 dB shows that the detector is skipped as well, not just the gain.
    const WidebandCompressorSettings inactive[] = {
        settings(-30.0, 1.0, 0.0, 6.0),  // ratio exactly 1
        settings(-30.0, 4.0, 0.0, 0.0),  // no reduction allowed
        {false, -30.0, 4.0, 0.0, 10.0, 100.0, 6.0},
    };
    for (const auto& s : inactive) {
        WidebandCompressor compressor = buildCompressor(s);
        auto block = stereoSine(1000.0, rateHz, 480, 1.0);
        const auto original = block;
        compressor.process(block.data(), 480);
        EXPECT_EQ(block, original);
        EXPECT_FALSE(compressor.isActive());
        EXPECT_EQ(compressor.telemetry(), (WidebandCompressorTelemetry{-120.0, 0.0, 0.0}));
    }
}

// requestedGainDb is the expected result after the clamp to maximumReductionDb, as a negative
// number or zero.
struct SteadyCase {
    double thresholdDbfs;
    double ratio;
    double kneeDb;
    double maximumReductionDb;
    double requestedGainDb;
};

class SteadySine : public ::testing::TestWithParam<SteadyCase> {};

// A full-scale quadrature pair has mean-square power 0.5 on every frame (≈ −3.01 dB).
TEST_P(SteadySine, SettlesOnTheComputedReductionAndAppliesIt) {
    const SteadyCase p = GetParam();
    WidebandCompressor compressor =
        buildCompressor(settings(p.thresholdDbfs, p.ratio, p.kneeDb, p.maximumReductionDb));
    // One second is 100 attack times, so detector and gain have settled well within the 1e-3 dB
    // tolerance.
    const std::size_t frames = 48000;
    const auto input = stereoSine(1000.0, rateHz, frames, 1.0, true);
    auto output = input;
    compressor.process(output.data(), frames);

    const auto levels = compressor.telemetry();
    EXPECT_NEAR(levels.detectorLevelDb, -3.0103, 1e-3);
    EXPECT_NEAR(levels.requestedGainDb, p.requestedGainDb, 1e-3);
    EXPECT_NEAR(levels.appliedGainDb, p.requestedGainDb, 1e-3);
    // Telemetry alone would not prove that the samples changed, so the level of the last 4,800
    // frames, 100 whole cycles, is compared with the input for each channel.
    for (std::size_t channel = 0; channel < 2; ++channel) {
        EXPECT_NEAR(rmsDb(output, channel, frames - 4800) - rmsDb(input, channel, frames - 4800),
                    p.requestedGainDb, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SteadySine,
                         ::testing::Values(SteadyCase{-20.0, 4.0, 0.0, 6.0, -6.0},  // −12.74 clamped to −6
                                           SteadyCase{-20.0, 4.0, 0.0, 12.0, -12.0},  // clamped to −12
                                           SteadyCase{-10.0, 4.0, 0.0, 12.0, -0.75 * 6.9897},
                                           SteadyCase{-3.0103, 2.0, 8.0, 12.0,
                                                      -0.5},  // at the threshold: slope
                                           SteadyCase{0.0, 20.0, 0.0, 12.0, 0.0}));  // below the threshold

// The logarithm of zero power is minus infinity, so the level needs the -120 dB floor to stay
// finite.
TEST(WidebandCompressor, SilenceKeepsTheDetectorOnTheFloor) {
    WidebandCompressor compressor = buildCompressor(settings(-40.0, 4.0, 6.0, 6.0));
    std::vector<float> silence(2 * 1024, 0.0f);
    compressor.process(silence.data(), 1024);
    EXPECT_EQ(compressor.telemetry(), (WidebandCompressorTelemetry{-120.0, 0.0, 0.0}));
    for (float x : silence) {
        EXPECT_EQ(x, 0.0f);
    }
}

TEST(WidebandCompressor, GainReturnsTowardZeroWithTheReleaseAfterALoudPassage) {
    WidebandCompressor compressor = buildCompressor(settings(-20.0, 4.0, 0.0, 6.0));
    auto loud = stereoSine(1000.0, rateHz, 24000, 1.0, true);
    compressor.process(loud.data(), 24000);
    ASSERT_NEAR(compressor.telemetry().appliedGainDb, -6.0, 1e-3);

    std::vector<float> silence(2 * 4800, 0.0f);
    double previous = compressor.telemetry().appliedGainDb;
    double previousLevel = compressor.telemetry().detectorLevelDb;
    for (std::size_t step = 0; step < 10; ++step) {
        // The offset counts floats and the length counts frames: 960 floats are 480 stereo frames.
        compressor.process(silence.data() + step * 960, 480);
        const auto levels = compressor.telemetry();
        // Equal gains must pass. The level falls by 4.34 dB in total, from -3.01 to -7.35 dB, and
        // so stays more than 8 dB above the threshold; at 4:1 that still asks for more than the 6
        // dB clamp.
        EXPECT_GE(levels.appliedGainDb, previous);
        EXPECT_LT(levels.detectorLevelDb, previousLevel);
        previous = levels.appliedGainDb;
        previousLevel = levels.detectorLevelDb;
    }
    // The detector falls by the release coefficient per frame: 4800 frames of 100 ms lose e^-1 of power per
    // 4800.
    EXPECT_NEAR(previousLevel, -3.0103 - 10.0 * std::log10(std::exp(1.0)), 0.01);
    EXPECT_GT(previous, -6.0);
}

// The coefficients come from the settings and the rate, so reset clears the running levels but
// must leave these two as they were.
TEST(WidebandCompressor, ResetReturnsToTheStartValues) {
    WidebandCompressor compressor = buildCompressor(settings(-20.0, 4.0, 0.0, 6.0));
    auto loud = stereoSine(1000.0, rateHz, 4800, 1.0, true);
    compressor.process(loud.data(), 4800);
    compressor.reset();
    EXPECT_EQ(compressor.telemetry(), (WidebandCompressorTelemetry{-120.0, 0.0, 0.0}));
    EXPECT_DOUBLE_EQ(compressor.attackCoefficient(), std::exp(-1.0 / 480.0));
    EXPECT_DOUBLE_EQ(compressor.releaseCoefficient(), std::exp(-1.0 / 4800.0));
}

struct BadCompressor {
    double rateHz;
    WidebandCompressorSettings settings;
    const char* text;
};

class CompressorRangeChecks : public ::testing::TestWithParam<BadCompressor> {};

TEST_P(CompressorRangeChecks, RefusesWithItsText) {
    const BadCompressor p = GetParam();
    auto built = WidebandCompressor::create(p.settings, p.rateHz);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.errorMessage(), p.text);
}

// Starts from settings inside the ranges and overwrites the one field the member pointer names, so
// a refusal can be traced to that field.
WidebandCompressorSettings with(double WidebandCompressorSettings::*field, double value) {
    WidebandCompressorSettings s{true, -12.0, 1.35, 8.0, 60.0, 300.0, 3.0};
    s.*field = value;
    return s;
}

using C = WidebandCompressorSettings;
constexpr const char* thresholdText = "Compressor threshold is outside [-60, 0] dBFS.";
constexpr const char* ratioText = "Compressor ratio is outside [1, 20].";
constexpr const char* kneeText = "Compressor knee is outside [0, 24] dB.";
constexpr const char* attackText = "Compressor attack is outside [0.1, 2000] ms.";
constexpr const char* releaseText = "Compressor release is outside [5, 10000] ms.";
constexpr const char* reductionText = "Compressor maximum reduction is outside [0, 12] dB.";

// The NaN rate is paired with a bad ratio to show that the rate is checked first. The finite
// values sit just outside a bound, so a range widened slightly by mistake is noticed.
INSTANTIATE_TEST_SUITE_P(
    Table, CompressorRangeChecks,
    ::testing::Values(BadCompressor{7999.0, C{}, "Compressor sample rate is invalid."},
                      BadCompressor{nan, with(&C::ratio, 0.0), "Compressor sample rate is invalid."},
                      BadCompressor{rateHz, with(&C::thresholdDbfs, -60.5), thresholdText},
                      BadCompressor{rateHz, with(&C::thresholdDbfs, 0.5), thresholdText},
                      BadCompressor{rateHz, with(&C::thresholdDbfs, nan), thresholdText},
                      BadCompressor{rateHz, with(&C::ratio, 0.99), ratioText},
                      BadCompressor{rateHz, with(&C::ratio, 20.01), ratioText},
                      BadCompressor{rateHz, with(&C::kneeDb, -0.1), kneeText},
                      BadCompressor{rateHz, with(&C::kneeDb, 24.5), kneeText},
                      BadCompressor{rateHz, with(&C::attackMs, 0.09), attackText},
                      BadCompressor{rateHz, with(&C::attackMs, inf), attackText},
                      BadCompressor{rateHz, with(&C::releaseMs, 4.9), releaseText},
                      BadCompressor{rateHz, with(&C::releaseMs, 10001.0), releaseText},
                      BadCompressor{rateHz, with(&C::maximumReductionDb, -0.01), reductionText},
                      BadCompressor{rateHz, with(&C::maximumReductionDb, 12.01), reductionText}));

}  // namespace
}  // namespace torvelina::dsp

namespace torvelina::dsp {
namespace {

// The detector is a recursive average: a single NaN taken into it would stay in every later value.
// The bad samples themselves must come out as they went in.
TEST(WidebandCompressor, NonFiniteSamplePassesButDoesNotSpoilTheDetector) {
    WidebandCompressor compressor = buildCompressor(settings(-20.0, 4.0, 0.0, 6.0));
    auto block = stereoSine(1000.0, rateHz, 9600, 1.0, true);
    // Index 200 is the left sample of frame 100 and index 401 the right sample of frame 200, so
    // both channels are tried, and some 9,400 frames remain for the detector to settle.
    block[200] = std::numeric_limits<float>::quiet_NaN();
    block[401] = std::numeric_limits<float>::infinity();
    compressor.process(block.data(), 9600);
    EXPECT_TRUE(std::isnan(block[200]));
    EXPECT_TRUE(std::isinf(block[401]));
    const auto levels = compressor.telemetry();
    EXPECT_NEAR(levels.detectorLevelDb, -3.0103, 1e-3);
    EXPECT_TRUE(std::isfinite(levels.appliedGainDb));
    EXPECT_TRUE(std::isfinite(block.back()));
}

// The compressor's output pinned to the bit (soft knee, hard knee, the extremes of the ranges),
// recorded from the per-frame implementation before it was tuned for speed.
struct RecordedCompressor {
    double rateHz;
    WidebandCompressorSettings settings;
    std::uint64_t fingerprint;
};

class CompressorRecording : public ::testing::TestWithParam<RecordedCompressor> {};

// Calls create directly because buildCompressor is tied to 48 kHz, while these cases bring their
// own rates.
TEST_P(CompressorRecording, ReproducesTheRecordedOutputBitForBit) {
    const RecordedCompressor& recorded = GetParam();
    auto built = WidebandCompressor::create(recorded.settings, recorded.rateHz);
    ASSERT_TRUE(built.ok());
    WidebandCompressor compressor = std::move(built).value();
    // The signal contains NaN and infinities. Hashing bits still compares them, whereas comparing
    // floats would fail on NaN even for identical output.
    auto block = testing::recordingInput(recorded.rateHz);
    testing::processInOddBlocks(block,
                                [&](float* part, std::size_t frames) { compressor.process(part, frames); });
    EXPECT_EQ(testing::fingerprintOf(block), recorded.fingerprint)
        << std::hex << testing::fingerprintOf(block);
}

// The last case takes the highest ratio and knee with the shortest attack and release. A new case
// needs a rate not yet listed, because the rate alone forms the test name.
INSTANTIATE_TEST_SUITE_P(
    WidebandCompressor, CompressorRecording,
    ::testing::Values(
        RecordedCompressor{44100.0, {true, -12.0, 1.35, 8.0, 60.0, 300.0, 3.0}, 0xba31fbe82c9082f0ull},
        RecordedCompressor{48000.0, {true, -30.0, 4.0, 0.0, 1.0, 50.0, 12.0}, 0x4c5686e3d592b811ull},
        RecordedCompressor{96000.0, {true, -20.0, 20.0, 24.0, 0.1, 5.0, 9.0}, 0x0bb1b6f71721fcdfull}),
    [](const ::testing::TestParamInfo<RecordedCompressor>& info) {
        return std::to_string(static_cast<int>(info.param.rateHz)) + "Hz";
    });

}  // namespace
}  // namespace torvelina::dsp
