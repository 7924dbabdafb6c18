// The shared output through PortAudio and ALSA into the test's capture device.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/support/alsa_capture.h"
#include "engine/support/counting_sequence.h"
#include "host/engine/output/portaudio_shared_mode_output.h"

namespace torvelina::engine {
namespace {

using namespace std::chrono_literals;
using testing::AlsaCapture;

// Writes a running count as sound, so lost, repeated or reordered frames can be seen in the
// capture. Load and store are separate steps, which is enough because only the render callback
// changes the counter.
struct CountingSource {
    std::atomic<std::uint64_t> frames{0};
    // Static, so it can be passed as a plain function pointer; the object comes back through the
    // context pointer.
    static void render(void* context, float* out, std::uint32_t count) noexcept {
        auto* self = static_cast<CountingSource*>(context);
        const std::uint64_t n = self->frames.load(std::memory_order_relaxed);
        testing::writeCountingFrames(out, count, n);
        self->frames.store(n + count, std::memory_order_relaxed);
    }
};

TEST(SharedOutputPortAudio, PlaysFloatStereoAtTheTrackRateAndClips) {
    AlsaCapture& capture = AlsaCapture::instance();
    // The capture object is shared by the tests in this process, so sound from an earlier stream
    // has to be dropped first.
    capture.clearForNextStream();
    CountingSource source;
    // Declared after the source and therefore destroyed before it, so the output cannot call into
    // a source that is already gone.
    PortAudioSharedModeOutput output;
    ASSERT_TRUE(output.open(44100, "", {&CountingSource::render, &source}).ok());
    EXPECT_TRUE(output.contextReady());
    EXPECT_TRUE(output.isOpen());
    EXPECT_EQ(output.sampleRateHz(), 44100u);
    EXPECT_FALSE(output.deviceName().empty());
    ASSERT_TRUE(output.start().ok());
    // 20,000 frames are about 0.45 s at 44.1 kHz. The 10 s only limit how long a stream that never
    // delivers can hold up the test.
    ASSERT_TRUE(capture.waitForFrames(20000, 10s));
    ASSERT_TRUE(output.stop().ok());
    output.close();
    EXPECT_FALSE(output.isOpen());
    EXPECT_FALSE(output.deviceLost());

    EXPECT_EQ(capture.lastFormat().sampleRateHz, 44100);
    EXPECT_EQ(capture.lastFormat().channels, 2);
    testing::expectClippedCountingSequence(capture.samples(), 3000);
}

TEST(SharedOutputPortAudio, ChosenDeviceIsUsedAndUnknownOneFails) {
    AlsaCapture::instance();
    CountingSource source;
    PortAudioSharedModeOutput output;
    ASSERT_TRUE(output.open(48000, "torvelina_capture", {&CountingSource::render, &source}).ok());
    EXPECT_EQ(output.deviceName(), "torvelina_capture");
    output.close();

    // The same output object is used again after close. A failed open must leave it closed but
    // with its context ready, so that the next open can succeed.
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
    // A well-formed ALSA hardware name for a card that does not exist. In contrast to the unknown
    // plain name above, this one falls back to the default and opens.
    const std::string endpoint = "hw:CARD=TorvelinaNoSuchCard,DEV=0";
    auto opened = output.open(48000, endpoint, {&CountingSource::render, &source});
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    EXPECT_FALSE(output.deviceName().empty());
    EXPECT_EQ(output.deviceName().find("hw:"), std::string::npos) << output.deviceName();
}

TEST(SharedOutputPortAudio, StopOnClosedOutputSucceedsAndStartFails) {
    PortAudioSharedModeOutput output;
    // Stopping without a stream counts as done, so callers may stop without asking first. Starting
    // has nothing to play through and must report it.
    EXPECT_TRUE(output.stop().ok());
    EXPECT_FALSE(output.start().ok());
}

}  // namespace
}  // namespace torvelina::engine
