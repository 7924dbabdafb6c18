/*
 * Exercises a seven-band dynamic equaliser bank through its public calls: create from one settings
 * struct, process interleaved stereo in place, then read the telemetry. buildBank serves tests
 * that expect success, while those about a refusal or a bypass call create themselves. The tests
 * cover what create derives from the settings, then the gain behaviour on sine tones, and at the
 * end compare hashed output with recorded values. The bank carries state from one process call to
 * the next, so comparable runs need fresh banks.
 */
#include "host/engine/dsp/dynamic_eq_bank.h"

#include "support/recorded_output.h"
#include "support/test_signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torvelina::dsp {
namespace {

using testing::stereoSine;

using testing::rateHz;

// Uses EXPECT because the fatal ASSERT macros cannot stand in a function that returns a value. A
// refusal is recorded but execution still reaches value(), so pass settings that create accepts.
DynamicEqBank buildBank(const DynamicEqBandSettings& s, double sampleRateHz = rateHz) {
    auto built = DynamicEqBank::create(s, sampleRateHz);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.errorMessage());
    return std::move(built).value();
}

TEST(DynamicEqBank, ReplacesFrequencyQualitiesAndTimesByItsTableAndScalesTheCut) {
    DynamicEqBandSettings given;
    given.maximumCutDb = 4.0;
    const DynamicEqBank bank = buildBank(given);
    const auto& bands = bank.bandSettings();

    struct Row {
        double frequencyHz, quality, maximumCutDb, detectorAttackMs, detectorReleaseMs, gainAttackMs,
            gainReleaseMs;
    };
    // With a given limit of 4 dB the third column is 4 times the band's factor: 0.25, 0.30, 0.35,
    // 0.40, 0.50, 0.45, 0.35.
    const std::array<Row, 7> expected{{{63, 0.85, 1.0, 25, 180, 40, 260},
                                       {160, 0.95, 1.2, 20, 140, 35, 230},
                                       {400, 1.05, 1.4, 16, 110, 28, 200},
                                       {1000, 1.10, 1.6, 12, 90, 22, 180},
                                       {2500, 1.25, 2.0, 8, 70, 16, 150},
                                       {6300, 1.35, 1.8, 5, 55, 12, 120},
                                       {14000, 1.00, 1.4, 4, 45, 10, 100}}};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands[i].frequencyHz, expected[i].frequencyHz);
        EXPECT_EQ(bands[i].quality, expected[i].quality);
        EXPECT_EQ(bands[i].detectorQuality, expected[i].quality);
        // The limit is a product, so it gets a rounding tolerance; the values around it are copied
        // and must match exactly.
        EXPECT_NEAR(bands[i].maximumCutDb, expected[i].maximumCutDb, 1e-12);
        EXPECT_EQ(bands[i].detectorAttackMs, expected[i].detectorAttackMs);
        EXPECT_EQ(bands[i].detectorReleaseMs, expected[i].detectorReleaseMs);
        EXPECT_EQ(bands[i].gainAttackMs, expected[i].gainAttackMs);
        EXPECT_EQ(bands[i].gainReleaseMs, expected[i].gainReleaseMs);
        EXPECT_EQ(bands[i].ratio, given.ratio);
        EXPECT_EQ(bands[i].learningMs, given.learningMs);
        EXPECT_EQ(bands[i].baselineTrackingMs, given.baselineTrackingMs);
    }
}

TEST(DynamicEqBank, BandsAboveWhatTheRateCarriesAreBypassedForTheTrack) {
    // 28,000 Hz is the telling case: half of it is exactly 14 kHz, yet the top band is bypassed.
    // 14,000 / 28,572 is about 0.49, so a band has to stay a little below half the rate.
    for (double rate : {22050.0, 28000.0, 28600.0}) {
        auto built = DynamicEqBank::create(DynamicEqBandSettings{}, rate);
        ASSERT_TRUE(built.ok()) << rate << ": " << built.errorMessage();
        for (std::size_t band = 0; band + 1 < DynamicEqBank::bandCount; ++band)
            EXPECT_FALSE(built.value().bandBypassed(band)) << rate << " band " << band;
        // 14 kHz needs at least 28,572 Hz.
        EXPECT_EQ(built.value().bandBypassed(DynamicEqBank::bandCount - 1), rate < 28572.0) << rate;
        if (rate < 28572.0) {
            EXPECT_EQ(built.value().telemetry().back(), DynamicEqBandTelemetry{}) << rate;  // it rests
        }
    }
}

TEST(DynamicEqBank, FirstBandToRefuseFailsTheBank) {
    DynamicEqBandSettings given;
    given.maximumCutDb = 13.0;  // band 5 (factor 0.5) gets 6.5 dB
    auto built = DynamicEqBank::create(given, rateHz);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.errorMessage(), "maximum_cut_db must be finite and inside the supported range");
    // 12 dB gives the 0.5 band exactly 6 dB, which is accepted: the range applies to the scaled
    // value of a band, not to the given one.
    given.maximumCutDb = 12.0;
    EXPECT_TRUE(DynamicEqBank::create(given, rateHz).ok());
}

TEST(DynamicEqBank, ZeroCutLeavesEveryBandInactive) {
    DynamicEqBandSettings given;
    given.maximumCutDb = 0.0;
    DynamicEqBank bank = buildBank(given);
    auto block = stereoSine(1000.0, rateHz, 4800, 1.0);
    const auto original = block;
    bank.process(block.data(), 4800);
    EXPECT_EQ(block, original);
    // The level stays at -120 dB despite a full-scale tone and the learning flag is off, so a band
    // with nothing to cut does not even measure.
    for (const auto& t : bank.telemetry()) {
        EXPECT_EQ(t, (DynamicEqBandTelemetry{-120.0, given.fixedThresholdDb, 0.0, 0.0, false}));
    }
}

TEST(DynamicEqBank, GivenFrequencyQualityAndTimesHaveNoEffectOnTheSound) {
    DynamicEqBandSettings a;
    a.thresholdMode = DynamicEqThresholdMode::fixed;
    a.fixedThresholdDb = -40.0;
    // Copying keeps the threshold mode and level equal, so the banks differ just in fields that
    // create replaces, and exact equality can be demanded.
    DynamicEqBandSettings b = a;
    b.frequencyHz = 333.0;
    b.quality = 7.0;
    b.detectorQuality = 0.3;
    b.detectorAttackMs = 1.0;
    b.detectorReleaseMs = 900.0;
    b.gainAttackMs = 200.0;
    b.gainReleaseMs = 3.0;
    DynamicEqBank first = buildBank(a);
    DynamicEqBank second = buildBank(b);
    auto one = stereoSine(1000.0, rateHz, 9600, 0.7);
    auto two = one;
    first.process(one.data(), 9600);
    second.process(two.data(), 9600);
    EXPECT_EQ(one, two);
}

TEST(DynamicEqBank, LoudToneIsCutMostlyByItsOwnBand) {
    DynamicEqBandSettings given;
    given.thresholdMode = DynamicEqThresholdMode::fixed;
    given.fixedThresholdDb = -30.0;
    given.maximumCutDb = 6.0;
    DynamicEqBank bank = buildBank(given);
    const auto input = stereoSine(1000.0, rateHz, 48000, 0.5);
    auto output = input;
    bank.process(output.data(), 48000);

    const auto telemetry = bank.telemetry();
    EXPECT_NEAR(telemetry[3].appliedGainDb, -6.0 * 0.40, 1e-3);  // the 1 kHz band at its limit
    EXPECT_GT(telemetry[0].appliedGainDb, -6.0 * 0.25);          // 63 Hz hears only the skirt of it
    // Measures the last 4,800 frames, 100 whole cycles, once the gain has settled. The band's own
    // 6 × 0.40 = 2.4 dB explains the -2.3 bound; the -6 bound leaves room for cuts added by
    // neighbouring bands.
    const double changeDb = testing::rmsDb(output, 0, 43200) - testing::rmsDb(input, 0, 43200);
    EXPECT_LT(changeDb, -2.3);
    EXPECT_GT(changeDb, -6.0);
}

TEST(DynamicEqBank, ResetMakesTheBandsLearnAgain) {
    DynamicEqBank bank = buildBank(DynamicEqBandSettings{});
    auto block = stereoSine(1000.0, rateHz, 48000, 0.5);
    bank.process(block.data(), 48000);
    EXPECT_FALSE(bank.telemetry()[3].isLearning);
    bank.reset();
    for (const auto& t : bank.telemetry()) {
        EXPECT_EQ(t, (DynamicEqBandTelemetry{-120.0, -24.0, 0.0, 0.0, true}));
    }
    // A null block with a frame count and a valid block with zero frames must both simply return;
    // reaching the end of the test is the check.
    bank.process(nullptr, 10);
    bank.process(block.data(), 0);
}

// The bank's output pinned to the bit for each threshold mode (learning, then tracking; fixed;
// no learning phase), recorded from the per-frame implementation before it was tuned for speed.
struct RecordedBank {
    double rateHz;
    DynamicEqBandSettings settings;
    std::uint64_t fingerprint;
};

// baselineTrackingMs keeps its default here, so changing that default can alter a fingerprint
// although no argument changes.
DynamicEqBandSettings recordedSettings(DynamicEqThresholdMode mode, double maximumCutDb, double kneeDb,
                                       double learningMs, double adaptiveOffsetDb, double ratio) {
    DynamicEqBandSettings s;
    s.thresholdMode = mode;
    s.fixedThresholdDb = -30.0;
    s.maximumCutDb = maximumCutDb;
    s.kneeDb = kneeDb;
    s.learningMs = learningMs;
    s.adaptiveOffsetDb = adaptiveOffsetDb;
    s.ratio = ratio;
    return s;
}

class BankRecording : public ::testing::TestWithParam<RecordedBank> {};

TEST_P(BankRecording, ReproducesTheRecordedOutputBitForBit) {
    const RecordedBank& recorded = GetParam();
    DynamicEqBank bank = buildBank(recorded.settings, recorded.rateHz);
    auto block = testing::recordingInput(recorded.rateHz);
    // Taken before processing because process overwrites the block. Without this comparison a bank
    // that did nothing could be recorded unnoticed.
    const std::uint64_t input = testing::fingerprintOf(block);
    testing::processInOddBlocks(block, [&](float* part, std::size_t frames) { bank.process(part, frames); });
    const std::uint64_t output = testing::fingerprintOf(block);
    EXPECT_NE(output, input) << "the bank must cut somewhere in the recording";
    EXPECT_EQ(output, recorded.fingerprint) << std::hex << output;
}

using Mode = DynamicEqThresholdMode;
// The recording lasts 2.5 s, so the first case leaves its 750 ms learning phase well inside it and
// goes on to tracking.
INSTANTIATE_TEST_SUITE_P(
    DynamicEqBank, BankRecording,
    ::testing::Values(RecordedBank{44100.0, recordedSettings(Mode::adaptive, 6.0, 6.0, 750.0, 6.0, 4.0),
                                   0x59643ef0e110626full},
                      RecordedBank{48000.0, recordedSettings(Mode::fixed, 4.0, 0.0, 750.0, 6.0, 4.0),
                                   0x4424d43fd7008f36ull},
                      RecordedBank{96000.0, recordedSettings(Mode::adaptive, 5.0, 6.0, 0.0, 3.0, 8.0),
                                   0x7a3cfaba070113fbull}),
    [](const ::testing::TestParamInfo<RecordedBank>& info) {
        // The cast drops the decimal point, which a test name may not contain. Names must also be
        // unique in the suite, so a second case at the same rate needs a longer name.
        return std::to_string(static_cast<int>(info.param.rateHz)) + "Hz";
    });

}  // namespace
}  // namespace torvelina::dsp
