// Which sources the native engine may play, the speed and balance rule, the poll back-off and
// how native states map onto the published transport state and positions.

#include "app/features/player/domain/utils/audio_source_classification.h"
#include "app/features/player/data/datasources/audio_engine.h"
#include "app/features/windows/audio/windows_poll_policy.h"

#include <gtest/gtest.h>

#include "playback/audio_fixtures.h"
#include "playback/native_state_maps.h"

#include <cmath>

using namespace std::chrono_literals;
using namespace torvelina::player;
using playback_test::validStateMap;
using torvelina::native_audio::WindowsDynamicAudioState;
using torvelina::native_audio::WindowsLiveState;

TEST(AudioSourceClassification, NativeExtensionsAreThirtySeven) {
    EXPECT_EQ(windowsNativeExtensions().size(), 37);
    EXPECT_EQ(QSet<QString>(windowsNativeExtensions().begin(), windowsNativeExtensions().end()).size(), 37);
}

TEST(AudioSourceClassification, LocalAndRemoteFiles) {
    struct Case {
        const char* text;
        bool local, remote, live;
    };
    for (const Case& c : {
             Case{"/music/a.flac", true, false, false},
             Case{"/music/A.FLAC", true, false, false},
             Case{"file:///music/a.opus", true, false, false},
             Case{"/music/a.xyz", false, false, false},
             Case{"/music/flac", false, false, false},
             Case{"   ", false, false, false},
             Case{"https://cdn.example/x/song.flac?token=1", false, true, true},
             Case{"https://cdn.example/x/Song%20One.M4A#t", false, true, true},
             Case{"https://cdn.example/get?id=4&filename=track.mp3", false, true, true},
             Case{"https://cdn.example/get?filename*=UTF-8''tr%C3%A4ck.ogg", false, true, true},
             Case{"https://cdn.example/x/.flac", false, false, true},
             Case{"https://cdn.example/x/song.", false, false, true},
             Case{"https://radio.example/stream", false, false, true},
             Case{"content://media/a.flac", false, false, false},
         }) {
        EXPECT_EQ(isSupportedWindowsNativeDspSource(QString::fromUtf8(c.text)), c.local) << c.text;
        EXPECT_EQ(isSupportedWindowsNativeRemoteFileSource(QString::fromUtf8(c.text)), c.remote) << c.text;
        EXPECT_EQ(isSupportedWindowsNativeLiveSource(QString::fromUtf8(c.text)), c.live) << c.text;
    }
    EXPECT_EQ(resolveAudioSourceUri(QStringLiteral("/music/a b.flac")).toLocalFile(),
              QStringLiteral("/music/a b.flac"));
    EXPECT_EQ(resolveAudioSourceUri(QStringLiteral("C:\\m\\a.flac")).scheme(), QStringLiteral("file"));
}

TEST(AudioSourceClassification, SpeedAndBalance) {
    EXPECT_TRUE(windowsNativeTransportParametersCompatible(1.0 + 5e-10, 0.0));
    EXPECT_TRUE(windowsNativeTransportParametersCompatible(1.0, -6.0));
    EXPECT_TRUE(windowsNativeTransportParametersCompatible(1.0, 6.0));
    EXPECT_FALSE(windowsNativeTransportParametersCompatible(1.01, 0.0));
    EXPECT_FALSE(windowsNativeTransportParametersCompatible(1.0, 6.01));
    EXPECT_FALSE(windowsNativeTransportParametersCompatible(1.0, std::nan("")));
    EXPECT_FALSE(windowsNativeTransportParametersCompatible(INFINITY, 0.0));
}

TEST(WindowsPollPolicy, BackOffSequence) {
    using torvelina::native_audio::windowsTelemetryPollRetryDelay;
    EXPECT_EQ(windowsTelemetryPollRetryDelay(0), 250ms);
    EXPECT_EQ(windowsTelemetryPollRetryDelay(1), 250ms);
    EXPECT_EQ(windowsTelemetryPollRetryDelay(2), 500ms);
    EXPECT_EQ(windowsTelemetryPollRetryDelay(3), 1000ms);
    EXPECT_EQ(windowsTelemetryPollRetryDelay(4), 2000ms);
    EXPECT_EQ(windowsTelemetryPollRetryDelay(5), 5000ms);
    EXPECT_EQ(windowsTelemetryPollRetryDelay(40), 5000ms);
}

TEST(NativeStateMapping, TransportStateOfLiveAndFileStates) {
    WindowsDynamicAudioState state = WindowsDynamicAudioState::fromMap(validStateMap()).value();
    state.live = true;
    state.playing = false;
    state.liveState = WindowsLiveState::connecting;
    EXPECT_EQ(windowsTransportPlayerState(state),
              (EngineTransportState{false, EngineTransportStage::buffering}));
    state.liveState = WindowsLiveState::playing;
    EXPECT_EQ(windowsTransportPlayerState(state), (EngineTransportState{true, EngineTransportStage::ready}));
    state.liveState = WindowsLiveState::failed;
    state.playing = true;
    EXPECT_EQ(windowsTransportPlayerState(state), (EngineTransportState{false, EngineTransportStage::idle}));
    state.live = false;
    state.completed = true;
    EXPECT_EQ(windowsTransportPlayerState(state),
              (EngineTransportState{false, EngineTransportStage::completed}));
}

TEST(NativeStateMapping, BufferedPositionIsCappedByTheDuration) {
    WindowsDynamicAudioState state = WindowsDynamicAudioState::fromMap(validStateMap(10000)).value();
    state.sampleRateHz = 44100;
    state.bufferFillFrames = 44100;
    state.duration = 10500ms;
    EXPECT_EQ(windowsPositionData(state), (PositionData{10s, 10500ms, 10500ms}));
    state.duration = 60s;
    EXPECT_EQ(windowsPositionData(state), (PositionData{10s, 11s, 60s}));
    state.duration = 0ms;  // a live stream
    EXPECT_EQ(windowsPositionData(state).bufferedPosition, 0ms);
    state.sampleRateHz = 0;
    state.duration = 60s;
    EXPECT_EQ(windowsPositionData(state).bufferedPosition, 10s);
}
