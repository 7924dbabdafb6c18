// The engine through PortAudio and ALSA into the test's capture device: what reached the
// "device" is measured sample for sample.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/support/alsa_capture.h"
#include "engine/support/audio_fixtures.h"
#include "engine/support/result_text.h"
#include "engine/support/signal_helpers.h"
#include "host/engine/fallback_decoder.h"
#include "host/engine/native_audio_engine.h"
#include "host/engine/native_dsp_graph.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using namespace std::chrono_literals;
using testing::AlsaCapture;
using testing::channelRms;
using testing::toDb;

constexpr std::uint32_t kRate = 48000;
constexpr double kAmplitude = 0.25;

NativeDspConfig flat() { return testing::flatDspConfig(); }
NativeDspConfig peaking(double gainDb) { return testing::peakingDspConfig(gainDb, kRate); }

EngineSnapshot stateOf(NativeAudioEngine& engine) {
    EngineSnapshot s;
    engine.snapshot(s);
    return s;
}

bool waitFor(NativeAudioEngine& engine, bool (*done)(const EngineSnapshot&, const NativeAudioEngine&)) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done(stateOf(engine), engine)) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

bool buffered(const EngineSnapshot&, const NativeAudioEngine& e) { return e.ring().endOfStream(); }
bool completed(const EngineSnapshot& s, const NativeAudioEngine&) { return s.completed; }

// Plays the whole file once (after the decoder has buffered it, so no frame is late) and
// returns the captured item: leading device silence removed, frame 0 the file's frame 0.
std::vector<float> playThrough(NativeAudioEngine& engine, const std::string& path,
                               const NativeDspConfig& config, std::size_t frames,
                               void (*whilePlaying)(NativeAudioEngine&) = nullptr,
                               std::size_t paceFramesPerSecond = 0, EngineSnapshot* playedState = nullptr) {
    AlsaCapture& capture = AlsaCapture::instance();
    capture.clearForNextStream();  // the load opens the device stream
    capture.pace(paceFramesPerSecond);
    EXPECT_EQ(failureText(engine.loadLocal(path, 0, config)), "");
    EXPECT_TRUE(waitFor(engine, buffered));
    capture.keepAtMost(frames + 96000);
    EXPECT_EQ(failureText(engine.play()), "");
    if (whilePlaying != nullptr) whilePlaying(engine);
    EXPECT_TRUE(waitFor(engine, completed));
    const EngineSnapshot played = stateOf(engine);
    EXPECT_EQ(played.underrunCount, 0);
    if (playedState != nullptr) *playedState = played;
    // Closing the device makes ALSA write out what it still holds.
    engine.unload();
    EXPECT_TRUE(capture.waitForFrames(frames, 10s));
    std::vector<float> samples = capture.samples();
    // The sine's frame 0 is exactly zero; its frame 1 is the first sounding one.
    const std::size_t first = testing::firstSoundingFrame(samples);
    EXPECT_GE(first, 1u);
    if (first >= 1 && (first - 1 + frames) * 2 > samples.size()) {
        EXPECT_TRUE(capture.waitForFrames(first - 1 + frames, 10s));
        samples = capture.samples();
    }
    EXPECT_LE((first - 1 + frames) * 2, samples.size());
    if (first == 0 || (first - 1 + frames) * 2 > samples.size()) return {};
    return std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>((first - 1) * 2),
                              samples.begin() + static_cast<std::ptrdiff_t>((first - 1 + frames) * 2));
}

TEST(EngineAlsaCapture, PeakingSectionMakesTheSineSixDecibelsLouder) {
    AlsaCapture::instance();
    NativeAudioEngine engine;
    const std::string path = testing::sineWav(kRate, 2.0, kAmplitude);
    EngineSnapshot s;
    const auto out = playThrough(engine, path, peaking(6.0), 96000, nullptr, 0, &s);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(AlsaCapture::instance().lastFormat().sampleRateHz, 48000);
    const double flatRms = kAmplitude / std::sqrt(2.0);
    EXPECT_NEAR(toDb(channelRms(out, 0, 4800, 91200) / flatRms), 6.0, 0.1);
    EXPECT_NEAR(toDb(channelRms(out, 1, 4800, 91200) / flatRms), 6.0, 0.1);
    EXPECT_EQ(s.positionMs, 2000);
    EXPECT_EQ(s.sampleRateHz, 48000);
    EXPECT_FALSE(s.deviceName.empty());
}

TEST(EngineAlsaCapture, SwapToFlatCrossfadesOver3072FramesWithoutAClick) {
    AlsaCapture::instance();
    NativeAudioEngine engine;
    const std::string path = testing::sineWav(kRate, 4.0, kAmplitude);
    const std::size_t frames = 4 * kRate;
    const auto out = playThrough(
        engine, path, peaking(6.0), frames,
        [](NativeAudioEngine& e) {
            EXPECT_TRUE(waitFor(
                e, [](const EngineSnapshot& s, const NativeAudioEngine&) { return s.positionMs >= 1000; }));
            EXPECT_EQ(failureText(e.configureDsp(flat())), "");
        },
        4 * kRate);  // four times real time: the swap lands well inside the item
    ASSERT_FALSE(out.empty());

    // The file's own samples, as a reference independent of the engine's decoder.
    FallbackDecoder file;
    ASSERT_TRUE(file.open(path).ok());
    std::vector<float> input(frames * 2);
    ASSERT_EQ(file.read(input.data(), frames).frames, frames);
    auto reference = input;
    NativeDspGraph::build(peaking(6.0), kRate).value()->process(reference.data(), frames);
    // The decoder carries samples as 32-bit integers on the way: allow for that rounding.
    auto same = [](float a, float b) { return std::fabs(a - b) <= 1e-6f; };
    std::size_t start = 0;
    while (start < frames && same(out[2 * start], reference[2 * start])) ++start;
    std::size_t end = frames;
    while (end > start && same(out[2 * (end - 1)], input[2 * (end - 1)])) --end;
    ASSERT_LT(start + 4800, frames) << "the swap came too late to observe";
    ASSERT_GT(start, 4800u) << "the swap came too early to observe";
    // The first and last few frames of the raised cosine differ from its ends by less than the
    // comparison's tolerance, so the measured span is a little short of the full 3072.
    EXPECT_GE(end - start, 3072u - 16u);
    EXPECT_LE(end - start, 3072u);
    EXPECT_NEAR(toDb(channelRms(out, 0, start - 4800, start) / (kAmplitude / std::sqrt(2.0))), 6.0, 0.1);
    EXPECT_NEAR(toDb(channelRms(out, 0, end, frames) / (kAmplitude / std::sqrt(2.0))), 0.0, 0.1);
    const double ownStep = testing::largestStep(out, 0, start - 4800, start);
    EXPECT_LE(testing::largestStep(out, 0, start, end + 1), ownStep * 1.001);
}

TEST(EngineAlsaCapture, VolumeBalancePhaseAndTrackGainChangeWhatIsHeard) {
    AlsaCapture::instance();
    struct Case {
        const char* name;
        double volume = 1.0;
        double balanceDb = 0.0;
        bool invertLeft = false;
        double trackGainDb = 0.0;
        double leftDb = 0.0;
        double rightDb = 0.0;
    };
    const Case cases[] = {
        {.name = "volume half", .volume = 0.5, .leftDb = -6.02, .rightDb = -6.02},
        {.name = "balance right", .balanceDb = 6.0, .leftDb = -6.0, .rightDb = 0.0},
        {.name = "balance left", .balanceDb = -3.0, .leftDb = 0.0, .rightDb = -3.0},
        {.name = "phase left", .invertLeft = true, .leftDb = 0.0, .rightDb = 0.0},
        {.name = "track gain", .trackGainDb = 6.0, .leftDb = 6.0, .rightDb = 6.0},
        {.name = "track gain clamped", .trackGainDb = -20.0, .leftDb = -12.0, .rightDb = -12.0},
    };
    const std::string path = testing::sineWav(kRate, 1.0, kAmplitude);
    const double flatRms = kAmplitude / std::sqrt(2.0);
    for (const Case& c : cases) {
        NativeAudioEngine engine;
        ASSERT_EQ(failureText(engine.setVolume(c.volume)), "");
        ASSERT_EQ(failureText(engine.setStereoBalance(c.balanceDb)), "");
        engine.setPhaseInvert(c.invertLeft, false);
        engine.setTrackGain(c.trackGainDb);
        const auto out = playThrough(engine, path, flat(), kRate);
        ASSERT_FALSE(out.empty()) << c.name;
        EXPECT_NEAR(toDb(channelRms(out, 0, 4800, 43200) / flatRms), c.leftDb, 0.05) << c.name;
        EXPECT_NEAR(toDb(channelRms(out, 1, 4800, 43200) / flatRms), c.rightDb, 0.05) << c.name;
        const float sign = c.invertLeft ? -1.0f : 1.0f;
        EXPECT_EQ(out[2 * 4801] * sign > 0.0f, out[2 * 4801 + 1] > 0.0f) << c.name;
    }
}

}  // namespace
}  // namespace torvelina::engine
