// The shared output through PortAudio and ALSA into the test's capture device.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/support/alsa_capture.h"
#include "host/engine/output/portaudio_shared_mode_output.h"

namespace torvelina::engine {
namespace {

using namespace std::chrono_literals;
using testing::AlsaCapture;

// Writes a known, never-zero sequence: left = k/1000, right = -k/1000 for k = 1..999, then a
// frame of 1.5 / -1.5 that the output must clip.
struct CountingSource {
    std::atomic<std::uint64_t> frames{0};
    static void render(void* context, float* out, std::uint32_t count) noexcept {
        auto* self = static_cast<CountingSource*>(context);
        std::uint64_t n = self->frames.load(std::memory_order_relaxed);
        for (std::uint32_t i = 0; i < count; ++i, ++n) {
            const std::uint64_t k = n % 1000;
            const float value = k == 999 ? 1.5f : static_cast<float>(k + 1) / 1000.0f;
            out[2 * i] = value;
            out[2 * i + 1] = -value;
        }
        self->frames.store(n, std::memory_order_relaxed);
    }
};

TEST(SharedOutputPortAudio, PlaysFloatStereoAtTheTrackRateAndClips) {
    AlsaCapture& capture = AlsaCapture::instance();
    capture.clearForNextStream();
    CountingSource source;
    PortAudioSharedModeOutput output;
    ASSERT_TRUE(output.open(44100, "", {&CountingSource::render, &source}).ok());
    EXPECT_TRUE(output.contextReady());
    EXPECT_TRUE(output.isOpen());
    EXPECT_EQ(output.sampleRateHz(), 44100u);
    EXPECT_FALSE(output.deviceName().empty());
    ASSERT_TRUE(output.start().ok());
    ASSERT_TRUE(capture.waitForFrames(20000, 10s));
    ASSERT_TRUE(output.stop().ok());
    output.close();
    EXPECT_FALSE(output.isOpen());
    EXPECT_FALSE(output.deviceLost());

    EXPECT_EQ(capture.lastFormat().sampleRateHz, 44100);
    EXPECT_EQ(capture.lastFormat().channels, 2);
    const std::vector<float> samples = capture.samples();
    // The device may start with primed silence; our sequence follows it unbroken.
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f) ++first;
    ASSERT_EQ(first % 2, 0u);
    ASSERT_GT(samples.size(), first + 2 * 3000);
    for (std::size_t frame = 0; frame < 3000; ++frame) {
        const std::uint64_t k = frame % 1000;
        const float expected = k == 999 ? 1.0f : static_cast<float>(k + 1) / 1000.0f;
        ASSERT_EQ(samples[first + 2 * frame], expected) << frame;
        ASSERT_EQ(samples[first + 2 * frame + 1], -expected) << frame;
    }
}

TEST(SharedOutputPortAudio, ChosenDeviceIsUsedAndUnknownOneFails) {
    AlsaCapture::instance();
    CountingSource source;
    PortAudioSharedModeOutput output;
    ASSERT_TRUE(output.open(48000, "torvelina_capture", {&CountingSource::render, &source}).ok());
    EXPECT_EQ(output.deviceName(), "torvelina_capture");
    output.close();

    auto refused = output.open(48000, "no_such_device", {&CountingSource::render, &source});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorMessage().rfind("ALSA shared device failed: ", 0), 0u) << refused.errorMessage();
    EXPECT_FALSE(output.isOpen());
    EXPECT_TRUE(output.contextReady());

    // An id of 64 characters or more is not looked up: the default device plays.
    ASSERT_TRUE(output.open(48000, std::string(64, 'x'), {&CountingSource::render, &source}).ok());
    EXPECT_NE(output.deviceName(), std::string(64, 'x'));
}

TEST(SharedOutputPortAudio, ACardWhoseMixCannotBeOpenedPlaysThroughTheSystemDefault) {
    // The card of the endpoint is not there (or a sound server holds it): the shared mix plays
    // instead, and the name shown is never the raw device id.
    AlsaCapture::instance();
    CountingSource source;
    PortAudioSharedModeOutput output;
    const std::string endpoint = "hw:CARD=TorvelinaNoSuchCard,DEV=0";
    auto opened = output.open(48000, endpoint, {&CountingSource::render, &source});
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    EXPECT_FALSE(output.deviceName().empty());
    EXPECT_EQ(output.deviceName().find("hw:"), std::string::npos) << output.deviceName();
}

TEST(SharedOutputPortAudio, StopOnClosedOutputSucceedsAndStartFails) {
    PortAudioSharedModeOutput output;
    EXPECT_TRUE(output.stop().ok());
    EXPECT_FALSE(output.start().ok());
}

}  // namespace
}  // namespace torvelina::engine
