/*
 * Checks one band of a dynamic equaliser, which measures the level around its centre frequency and
 * turns a bell filter down when that level passes a threshold. The threshold is either fixed or
 * learned from the signal and then tracked. Tests feed sine blocks through process and read the
 * outcome from telemetry, which reports detector level, threshold, requested and applied gain, and
 * whether the band is still learning. The requested gain is the target and the applied gain
 * follows it smoothly, so checks on the applied gain need enough frames to settle. A final table
 * covers refused settings.
 */
#include "host/engine/dsp/dynamic_eq_band.h"

#include "host/engine/dsp/decibels.h"
#include "support/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Sets only the values the tests vary or rely on and leaves the time constants at their defaults.
// The adaptive tests start from here too and then switch the mode.
DynamicEqBandSettings fixedBand(double thresholdDb, double ratio, double kneeDb, double maximumCutDb) {
    DynamicEqBandSettings s;
    s.frequencyHz = 1000.0;
    s.quality = 1.1;
    s.detectorQuality = 1.1;
    s.maximumCutDb = maximumCutDb;
    s.thresholdMode = DynamicEqThresholdMode::fixed;
    s.fixedThresholdDb = thresholdDb;
    s.ratio = ratio;
    s.kneeDb = kneeDb;
    return s;
}

DynamicEqBand buildBand(const DynamicEqBandSettings& s) {
    auto built = DynamicEqBand::create(s, rateHz);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.errorMessage());
    return std::move(built).value();
}

// A quadrature pair at the band's centre: the detector's band-pass passes it at 0 dB and its
// power (yL² + yR²) / 2 is the same on every frame, so the detector level is exact.
TEST(DynamicEqBand, HardKneeSixDbOverWithRatioFourCutsFourAndAHalfDb) {
    const double amplitude = 0.5;
    const double levelDb = linearToDb(amplitude) - 3.0103;
    // Amplitude 0.5 gives a level of −6.02 − 3.01 = −9.03 dB, so the threshold lies at −15.03 dB.
    // Being 6 dB over at ratio 4 asks for 6 × (1 − 1/4) = 4.5 dB, which stays under the 6 dB
    // maximum.
    DynamicEqBand band = buildBand(fixedBand(levelDb - 6.0, 4.0, 0.0, 6.0));
    const std::size_t frames = 48000;
    const auto input = stereoSine(1000.0, rateHz, frames, amplitude, true);
    auto output = input;
    band.process(output.data(), frames);

    const auto t = band.telemetry();
    EXPECT_NEAR(t.detectorLevelDb, levelDb, 1e-3);
    EXPECT_EQ(t.thresholdDb, levelDb - 6.0);
    EXPECT_NEAR(t.requestedGainDb, -4.5, 1e-3);
    EXPECT_NEAR(t.appliedGainDb, -4.5, 1e-3);
    EXPECT_FALSE(t.isLearning);
    // The bell sits on the tone: the tone comes out by the applied cut.
    for (std::size_t channel = 0; channel < 2; ++channel) {
        // Compares only the last 4800 frames, a tenth of a second, when the gain has stopped
        // moving.
        EXPECT_NEAR(rmsDb(output, channel, frames - 4800) - rmsDb(input, channel, frames - 4800), -4.5, 0.05);
    }
}

TEST(DynamicEqBand, CutIsLimitedToTheBandMaximum) {
    // The tone lies about 51 dB over the threshold, so ratio 20 alone would ask for some 48 dB.
    // The limit applies to the requested gain, which is why that is exactly −1.5 while the applied
    // gain only approaches it.
    DynamicEqBand band = buildBand(fixedBand(-60.0, 20.0, 0.0, 1.5));
    auto block = stereoSine(1000.0, rateHz, 24000, 0.5, true);
    band.process(block.data(), 24000);
    EXPECT_EQ(band.telemetry().requestedGainDb, -1.5);
    EXPECT_NEAR(band.telemetry().appliedGainDb, -1.5, 1e-6);
}

// The tone is far above the threshold, but the slope 1 − 1/1 is zero. With no cut to apply, the
// samples must come through without even a rounding change.
TEST(DynamicEqBand, RatioOneNeverCutsAndPassesTheBlockBitIdentical) {
    DynamicEqBand band = buildBand(fixedBand(-120.0, 1.0, 0.0, 6.0));
    auto block = stereoSine(1000.0, rateHz, 4800, 1.0);
    const auto original = block;
    band.process(block.data(), 4800);
    EXPECT_EQ(block, original);
    EXPECT_EQ(band.telemetry().requestedGainDb, 0.0);
}

TEST(DynamicEqBand, DigitalSilenceNeverRequestsACut) {
    // With a wide knee the floor level (−120 dB) would sit inside the knee of a −120 dB threshold.
    DynamicEqBand band = buildBand(fixedBand(-120.0, 20.0, 24.0, 6.0));
    std::vector<float> silence(2 * 4800, 0.0f);
    band.process(silence.data(), 4800);
    const auto t = band.telemetry();
    EXPECT_EQ(t.detectorLevelDb, -120.0);
    EXPECT_EQ(t.requestedGainDb, 0.0);
    EXPECT_EQ(t.appliedGainDb, 0.0);
}

TEST(DynamicEqBand, AdaptiveBandLearnsForItsLearningSamplesThenComputesAGain) {
    DynamicEqBandSettings s = fixedBand(-24.0, 20.0, 0.0, 6.0);
    s.thresholdMode = DynamicEqThresholdMode::adaptive;
    s.adaptiveOffsetDb = 0.0;
    s.learningMs = 750.0;
    DynamicEqBand band = buildBand(s);
    // 750 ms at 48 kHz make 36000 frames.
    EXPECT_EQ(band.learningSamples(), 36000);
    EXPECT_TRUE(band.telemetry().isLearning);

    // The envelope is still rising while learning, so the learned mean lies under the final level.
    auto block = stereoSine(1000.0, rateHz, 36000, 0.5, true);
    // Stops one frame short of the learning time to show that no cut is requested until then. The
    // single frame that follows ends the learning and must already yield a gain.
    band.process(block.data(), 35999);
    EXPECT_TRUE(band.telemetry().isLearning);
    EXPECT_EQ(band.telemetry().requestedGainDb, 0.0);
    EXPECT_EQ(band.telemetry().appliedGainDb, 0.0);
    band.process(block.data() + 2 * 35999, 1);
    EXPECT_FALSE(band.telemetry().isLearning);
    EXPECT_LT(band.telemetry().requestedGainDb, 0.0);
    EXPECT_LT(band.telemetry().thresholdDb, band.telemetry().detectorLevelDb);

    band.reset();
    // Reset starts the learning over. Until a threshold has been learned, telemetry shows the
    // fixed one from the settings, −24 dB, and the detector rests at its −120 dB floor.
    EXPECT_EQ(band.telemetry(), (DynamicEqBandTelemetry{-120.0, -24.0, 0.0, 0.0, true}));
}

TEST(DynamicEqBand, AdaptiveThresholdFollowsQuietMaterialAndIgnoresLoudPassages) {
    DynamicEqBandSettings s = fixedBand(-24.0, 4.0, 0.0, 6.0);
    s.thresholdMode = DynamicEqThresholdMode::adaptive;
    s.adaptiveOffsetDb = 6.0;
    s.learningMs = 500.0;
    s.baselineTrackingMs = 100.0;
    DynamicEqBand band = buildBand(s);

    const double quietLevelDb = linearToDb(0.05) - 3.0103;
    auto quiet = stereoSine(1000.0, rateHz, 96000, 0.05, true);
    // Learning takes the first 24000 frames. The remaining 1.5 s are fifteen tracking times of 100
    // ms, enough for the baseline to close the gap left by the slow start. The quiet level is
    // −29.03 dB, so the threshold settles at −23.03 dB.
    band.process(quiet.data(), 96000);
    EXPECT_FALSE(band.telemetry().isLearning);
    EXPECT_NEAR(band.telemetry().thresholdDb, quietLevelDb + 6.0, 0.01);

    // 20 dB louder: far above baseline + offset/2, so the baseline stays and the band cuts.
    auto loud = stereoSine(1000.0, rateHz, 48000, 0.5, true);
    band.process(loud.data(), 48000);
    const auto t = band.telemetry();
    EXPECT_NEAR(t.thresholdDb, quietLevelDb + 6.0, 0.01);
    // The loud tone at −9.03 dB is 14 dB over the threshold, which asks for 14 × 0.75 = 10.5 dB
    // and is limited to 6. Had the baseline followed the tone, the threshold would have risen to
    // about −3 dB and the cut would have vanished.
    EXPECT_EQ(t.requestedGainDb, -6.0);
}

TEST(DynamicEqBand, NonFiniteSamplesAreReadAsZero) {
    DynamicEqBand band = buildBand(fixedBand(-60.0, 4.0, 0.0, 6.0));
    auto block = stereoSine(1000.0, rateHz, 64, 0.5);
    // Index 10 is the left sample of frame 5 and index 21 the right sample of frame 10. Unlike the
    // plain filter cascade, which passes a NaN on, the band must give finite output throughout and
    // keep its detector level finite.
    block[10] = std::numeric_limits<float>::quiet_NaN();
    block[21] = std::numeric_limits<float>::infinity();
    band.process(block.data(), 64);
    for (float x : block) {
        EXPECT_TRUE(std::isfinite(x));
    }
    EXPECT_TRUE(std::isfinite(band.telemetry().detectorLevelDb));
}

TEST(DynamicEqBand, BandWithoutCutOrDisabledLeavesBlockAndStateAlone) {
    DynamicEqBandSettings noCut = fixedBand(-60.0, 4.0, 0.0, 0.0);
    DynamicEqBandSettings disabled = fixedBand(-60.0, 4.0, 0.0, 6.0);
    disabled.enabled = false;
    for (const auto& s : {noCut, disabled}) {
        DynamicEqBand band = buildBand(s);
        auto block = stereoSine(1000.0, rateHz, 480, 1.0);
        const auto original = block;
        band.process(block.data(), 480);
        EXPECT_EQ(block, original);
        // The detector still reads −120 dB after a full-scale tone, which shows that the band
        // skipped its measurement as well as the filter.
        EXPECT_EQ(band.telemetry(), (DynamicEqBandTelemetry{-120.0, -60.0, 0.0, 0.0, false}));
    }
}

struct BadBand {
    double rateHz;
    // A pointer to the member that gets the bad value, so one test body serves the whole table. It
    // is null in rows where only the sample rate is wrong.
    double DynamicEqBandSettings::*field;
    double value;
    const char* name;
};

class DynamicEqBandRangeChecks : public ::testing::TestWithParam<BadBand> {};

TEST_P(DynamicEqBandRangeChecks, RefusesWithTheNameOfTheValue) {
    const BadBand p = GetParam();
    DynamicEqBandSettings s;  // the defaults are all in range
    if (p.field != nullptr) {
        s.*(p.field) = p.value;
    }
    auto built = DynamicEqBand::create(s, p.rateHz);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.errorMessage(), std::string(p.name) + " must be finite and inside the supported range");
}

using S = DynamicEqBandSettings;

// Each row puts one value outside its range, often by a small step, and expects that value's name
// in the message. The upper frequency limit moves with the rate: 0.49 × 8000 = 3920 Hz, so 3921 Hz
// is refused there.
INSTANTIATE_TEST_SUITE_P(
    Table, DynamicEqBandRangeChecks,
    ::testing::Values(
        BadBand{7999.0, nullptr, 0.0, "sample_rate"}, BadBand{768001.0, nullptr, 0.0, "sample_rate"},
        BadBand{nan, &S::ratio, 0.0, "sample_rate"},  // the rate is checked first
        BadBand{rateHz, &S::frequencyHz, 9.9, "frequency_hz"},
        BadBand{rateHz, &S::frequencyHz, 0.49 * rateHz + 1.0, "frequency_hz"},
        BadBand{8000.0, &S::frequencyHz, 3921.0, "frequency_hz"},
        BadBand{rateHz, &S::quality, 0.09, "quality"}, BadBand{rateHz, &S::quality, 18.1, "quality"},
        BadBand{rateHz, &S::detectorQuality, nan, "detector_quality"},
        BadBand{rateHz, &S::detectorQuality, 0.0, "detector_quality"},
        BadBand{rateHz, &S::maximumCutDb, -0.1, "maximum_cut_db"},
        BadBand{rateHz, &S::maximumCutDb, 6.01, "maximum_cut_db"},
        BadBand{rateHz, &S::fixedThresholdDb, -120.5, "fixed_threshold_db"},
        BadBand{rateHz, &S::fixedThresholdDb, 0.1, "fixed_threshold_db"},
        BadBand{rateHz, &S::adaptiveOffsetDb, -1.0, "adaptive_offset_db"},
        BadBand{rateHz, &S::adaptiveOffsetDb, 30.5, "adaptive_offset_db"},
        BadBand{rateHz, &S::ratio, 0.5, "ratio"}, BadBand{rateHz, &S::ratio, inf, "ratio"},
        BadBand{rateHz, &S::kneeDb, -0.5, "knee_db"}, BadBand{rateHz, &S::kneeDb, 25.0, "knee_db"},
        BadBand{rateHz, &S::detectorAttackMs, 0.05, "detector_attack_ms"},
        BadBand{rateHz, &S::detectorAttackMs, 501.0, "detector_attack_ms"},
        BadBand{rateHz, &S::detectorReleaseMs, 0.5, "detector_release_ms"},
        BadBand{rateHz, &S::detectorReleaseMs, 5001.0, "detector_release_ms"},
        BadBand{rateHz, &S::gainAttackMs, 0.05, "gain_attack_ms"},
        BadBand{rateHz, &S::gainAttackMs, 500.5, "gain_attack_ms"},
        BadBand{rateHz, &S::gainReleaseMs, 0.9, "gain_release_ms"},
        BadBand{rateHz, &S::gainReleaseMs, -inf, "gain_release_ms"},
        BadBand{rateHz, &S::learningMs, -1.0, "learning_ms"},
        BadBand{rateHz, &S::learningMs, 10001.0, "learning_ms"},
        BadBand{rateHz, &S::baselineTrackingMs, 99.0, "baseline_tracking_ms"},
        BadBand{rateHz, &S::baselineTrackingMs, 60001.0, "baseline_tracking_ms"}));

}  // namespace
}  // namespace torvelina::dsp
