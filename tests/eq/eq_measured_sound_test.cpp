// The same compiled plan heard on both output paths: through the host's engine (behind the
// engine channel, as the application drives it) with the plan's sections and preamp, and
// through libmpv with the plan's filter string and preamp. Twenty tones played at once are
// measured on the captured ALSA device and compared with the plan's own response.

#include "app/features/eq/domain/eq_mpv_filter_builder.h"
#include "app/features/eq/domain/eq_plan_compiler.h"

#include "engine/support/audio_fixtures.h"
#include "eq_test_documents.h"
#include "playback/captured_player_rig.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::playback;
using namespace torvelina::eq;
using testing_support::runTask;
using torvelina::mpv::MpvAudioBackend;
namespace fixtures = torvelina::engine::testing;

constexpr int kRateHz = 48000;
constexpr double kToneAmplitude = 0.02;  // twenty of them stay well below full scale
constexpr double kToleranceDb = 0.3;

// Twenty whole-hertz tones spaced evenly in log frequency from 30 Hz to 16 kHz: each completes
// whole cycles in a one-second window, so one DFT bin reads it exactly.
std::vector<int> toneFrequencies() {
    std::vector<int> tones;
    for (int i = 0; i < 20; ++i)
        tones.push_back(static_cast<int>(std::lround(30.0 * std::pow(16000.0 / 30.0, i / 19.0))));
    return tones;
}

// A stereo 32-bit float WAV of the twenty tones, written here so its content is exact.
std::string toneWav(const std::vector<int>& tones, double seconds) {
    const std::string path = fixtures::fixtureDirectory() + "/eq_twenty_tones.wav";
    const auto frames = static_cast<std::uint32_t>(seconds * kRateHz);
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (std::uint32_t n = 0; n < frames; ++n) {
        double x = 0.0;
        for (int f : tones) x += kToneAmplitude * std::sin(2.0 * std::numbers::pi * f * n / kRateHz);
        samples[2 * n] = samples[2 * n + 1] = static_cast<float>(x);
    }
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t dataBytes = frames * 2 * 4;
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(3);  // IEEE float
    u16(2);
    u32(kRateHz);
    u32(kRateHz * 2 * 4);
    u16(2 * 4);
    u16(32);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return path;
}

// Peaks and shelves, with the auto preamp (the limiter is off, so the preamp takes the boost).
EqDocument testDocument() {
    return eq_test::parametric(
        {eq_test::node(QStringLiteral("low"), 150, 5, EqFilterType::lowShelf, 1.0, 0.8),
         eq_test::node(QStringLiteral("mud"), 400, -4, EqFilterType::peak, 1.2),
         eq_test::node(QStringLiteral("presence"), 2500, 6, EqFilterType::peak, 2.0),
         eq_test::node(QStringLiteral("air"), 7000, -3, EqFilterType::highShelf, 1.0, 1.0)},
        EqMode::parametric24, EqLimiterPolicy::off);
}

double planGainDb(const EqPlan& plan, double frequencyHz) {
    double gain = plan.preampDb;
    for (const EqPlanSection& s : plan.sections)
        gain += s.coefficients.magnitudeDb(frequencyHz, plan.sampleRate);
    return gain;
}

// The level of each tone, in dB relative to its level in the file, from one second of the left
// channel starting half a second after the sound begins (past any ramp and filter settling).
std::vector<double> measuredGainsDb(const std::vector<float>& interleaved, const std::vector<int>& tones) {
    std::size_t onset = 0;
    while (onset < interleaved.size() / 2 && std::fabs(interleaved[2 * onset]) < 1e-4f) ++onset;
    const std::size_t start = onset + kRateHz / 2;
    EXPECT_GE(interleaved.size() / 2, start + kRateHz) << "too little sound captured";
    std::vector<double> gains;
    if (interleaved.size() / 2 < start + kRateHz) return gains;
    for (int f : tones) {
        std::complex<double> sum;
        for (int n = 0; n < kRateHz; ++n)
            sum += static_cast<double>(interleaved[2 * (start + n)]) *
                   std::polar(1.0, -2.0 * std::numbers::pi * f * n / kRateHz);
        const double amplitude = 2.0 * std::abs(sum) / kRateHz;
        gains.push_back(20.0 * std::log10(amplitude / kToneAmplitude));
    }
    return gains;
}

class EqMeasuredSoundTest : public ::testing::Test {
protected:
    std::vector<float> playAndCapture(const QString& id, const std::string& path) {
        const std::vector<float> captured =
            rig.playAndCapture(playback_test::CapturedPlayerRig::fileTrack(id, path, 6), kRateHz * 5 / 2);
        EXPECT_EQ(fixtures::AlsaCapture::instance().lastFormat().sampleRateHz, kRateHz);
        return captured;
    }

    void expectPlanResponse(const std::vector<float>& captured, const EqPlan& plan, const char* path) {
        const std::vector<int> tones = toneFrequencies();
        const std::vector<double> measured = measuredGainsDb(captured, tones);
        ASSERT_EQ(measured.size(), tones.size()) << path;
        for (std::size_t i = 0; i < tones.size(); ++i)
            EXPECT_NEAR(measured[i], planGainDb(plan, tones[i]), kToleranceDb)
                << path << " at " << tones[i] << " Hz";
    }

    playback_test::CapturedPlayerRig rig;
};

EqPlan compiledPlan() {
    const EqPlan plan = EqPlanCompiler().compile(testDocument(), kRateHz).value();
    EXPECT_EQ(plan.sections.size(), 4);
    EXPECT_LT(plan.preampDb, -5.0);  // the boost is paid for by the preamp
    return plan;
}

TEST_F(EqMeasuredSoundTest, TheNativeEnginePlaysThePlansResponse) {
    const EqPlan plan = compiledPlan();
    native_audio::NativeDspInputs dsp;
    dsp.plan = plan;
    EXPECT_TRUE(runTask(rig.engine->enableSpectrumAnalyzer(dsp)).ok());
    const std::vector<float> captured =
        playAndCapture(QStringLiteral("native"), toneWav(toneFrequencies(), 6.0));
    EXPECT_TRUE(rig.engine->isDynamicEqActive());
    expectPlanResponse(captured, plan, "native engine");
}

TEST_F(EqMeasuredSoundTest, TheMediaPlayerPlaysThePlansResponseFromItsFilterString) {
    const EqPlan plan = compiledPlan();
    ASSERT_TRUE(
        runTask(MpvAudioBackend::setAudioFilter(EqMpvFilterBuilder::build(plan), plan.preampDb)).ok());
    const std::vector<float> captured =
        playAndCapture(QStringLiteral("media"), toneWav(toneFrequencies(), 6.0));
    EXPECT_FALSE(rig.engine->isDynamicEqActive());
    EXPECT_TRUE(rig.engine->isPlaylistLoaded());
    expectPlanResponse(captured, plan, "libmpv");
}

}  // namespace
