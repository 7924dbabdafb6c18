// The application's calls reach the real engine through the channel and the sound reaches the
// (captured) device.

#include "host/audio_engine_channel.h"
#include "host/engine_call_dispatcher.h"
#include "host/engine_value_conversion.h"
#include "host/native_engine_operations.h"

#include "engine/support/alsa_capture.h"
#include "engine/support/audio_fixtures.h"
#include "engine/support/dsp_map_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <cmath>

using namespace toolkit;
using testing_support::runTask;
namespace fixtures = torvelina::engine::testing;

namespace {

// Yields a null pointer when the value is not a map. The test dereferences the result at once, so
// it checks isSuccess() on each reply before it looks a field up.
const EncodableValue* field(const EncodableValue& map, const char* key) {
    return map.map() ? map.map()->find(key) : nullptr;
}

}  // namespace

TEST(EngineChannelPlayback, ALoadedSinePlaysThroughTheDeviceAndTheStateFollows) {
    auto& capture = fixtures::AlsaCapture::instance();
    // The capture is a single shared instance, so it is cleared before the stream starts; frames
    // left from an earlier stream could otherwise satisfy the wait below and enter the peak.
    capture.clearForNextStream();
    // The null device takes frames faster than real time: a long sine keeps the item playing while
    // the state is read on a loaded machine.
    const std::string sine = fixtures::sineWav(48000, 30.0, 0.25);

    BinaryMessenger hostSide;
    BinaryMessenger appSide;
    BinaryMessenger::connect(hostSide, appSide);
    // The channel owns the real operations and sits on one messenger; the plain MethodChannel on
    // the connected messenger plays the application. Both must use the same channel name for calls
    // to meet.
    host::AudioEngineChannel channel(hostSide, std::make_unique<host::NativeEngineOperations>());
    MethodChannel app(appSide, host::kEngineChannelName);

    torvelina::engine::EngineMap load = fixtures::validDspArguments();
    // The DSP fixture supplies the rest of the load arguments. Full volume and zero balance leave
    // the level alone, so the peak can be compared with the file's own amplitude.
    load.set("path", sine);
    load.set("volume", 1.0);
    load.set("stereoBalanceDb", 0.0);
    const MethodCallOutcome loaded =
        runTask(app.invokeMethod("loadDynamicLocal", host::toEncodableValue(load)));
    ASSERT_TRUE(loaded.isSuccess()) << (loaded.isError() ? loaded.error().message.value_or("") : "missing");
    EXPECT_EQ(*field(loaded.value(), "loaded"), EncodableValue(true));
    EXPECT_EQ(*field(loaded.value(), "durationMs"), EncodableValue(std::int64_t{30000}));

    ASSERT_TRUE(runTask(app.invokeMethod("playDynamic")).isSuccess());
    // 24000 frames are half a second at 48000 Hz; this wait also shows that playback has really
    // begun before the state is read.
    ASSERT_TRUE(capture.waitForFrames(24000, std::chrono::seconds(10)));
    const MethodCallOutcome state = runTask(app.invokeMethod("getDynamicState"));
    ASSERT_TRUE(state.isSuccess());
    EXPECT_EQ(*field(state.value(), "playing"), EncodableValue(true));

    // The device got the sine at its own level: peak 0.25 (-12 dBFS).
    const std::vector<float> samples = capture.samples();
    // Only the second half of the capture is searched, so the level at the very start of the
    // stream has no part in the result.
    float peak = 0.0f;
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    // 20 * log10(0.25) is -12.04, and the 0.1 dB margin admits peaks from about 0.247 to 0.253.
    EXPECT_NEAR(20.0 * std::log10(peak), -12.04, 0.1);

    // 2.0 lies outside the accepted range, so the refusal must travel back as an error reply with
    // its code and text intact.
    const MethodCallOutcome refused =
        runTask(app.invokeMethod("setDynamicVolume", EncodableMap{{"volume", 2.0}}));
    ASSERT_TRUE(refused.isError());
    EXPECT_EQ(refused.error().code, "native_audio_error");
    EXPECT_EQ(refused.error().message, "Volume must be finite and inside [0, 1].");

    const MethodCallOutcome format =
        runTask(app.invokeMethod("probeTrackFormat", EncodableMap{{"path", sine}}));
    ASSERT_TRUE(format.isSuccess());
    EXPECT_EQ(*field(format.value(), "sampleRateHz"), EncodableValue(48000));

    const MethodCallOutcome unloaded = runTask(app.invokeMethod("unloadDynamic"));
    ASSERT_TRUE(unloaded.isSuccess());
    EXPECT_EQ(*field(unloaded.value(), "loaded"), EncodableValue(false));
}
