// Which sources the native engine may play, the speed and balance rule, the poll back-off and
// how native states map onto the published transport state and positions.

#include "app/features/playback/domain/utils/audio_source_classification.h"
#include "app/features/engine/domain/poll_policy.h"
#include "app/features/playback/data/datasources/audio_engine.h"

#include <gtest/gtest.h>

#include "playback/audio_fixtures.h"
#include "playback/native_state_maps.h"

#include <cmath>

using namespace std::chrono_literals;
using namespace torvelina::playback;
using playback_test::validStateMap;
using torvelina::native_audio::DynamicAudioState;
using torvelina::native_audio::LiveState;

TEST(AudioSourceClassification, NativeExtensionsAreThirtySeven) {
    EXPECT_EQ(nativeExtensions().size(), 37);
    // A set drops duplicates, so an equal count means no extension is listed twice.
    EXPECT_EQ(QSet<QString>(nativeExtensions().begin(), nativeExtensions().end()).size(), 37);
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
        EXPECT_EQ(isSupportedNativeDspSource(QString::fromUtf8(c.text)), c.local) << c.text;
        EXPECT_EQ(isSupportedNativeRemoteFileSource(QString::fromUtf8(c.text)), c.remote) << c.text;
        EXPECT_EQ(isSupportedNativeLiveSource(QString::fromUtf8(c.text)), c.live) << c.text;
    }
    // The space has to survive the way into a URL and back, or the file would not be found.
    EXPECT_EQ(resolveAudioSourceUri(QStringLiteral("/music/a b.flac")).toLocalFile(),
              QStringLiteral("/music/a b.flac"));
    // Read as a plain URL, "C:" would pass for a scheme named c; a drive path has to become a file
    // URL.
    EXPECT_EQ(resolveAudioSourceUri(QStringLiteral("C:\\m\\a.flac")).scheme(), QStringLiteral("file"));
}

TEST(AudioSourceClassification, SpeedAndBalance) {
    // Speed is compared with a small tolerance: being off by 5e-10 passes, by 0.01 does not.
    // Balance is accepted from -6 to 6 with both ends included.
    EXPECT_TRUE(nativeTransportParametersCompatible(1.0 + 5e-10, 0.0));
    EXPECT_TRUE(nativeTransportParametersCompatible(1.0, -6.0));
    EXPECT_TRUE(nativeTransportParametersCompatible(1.0, 6.0));
    EXPECT_FALSE(nativeTransportParametersCompatible(1.01, 0.0));
    EXPECT_FALSE(nativeTransportParametersCompatible(1.0, 6.01));
    // NaN makes every ordered comparison false, so a check written as "below -6 or above 6" would
    // let it through. The rule has to ask whether the value lies inside the range.
    EXPECT_FALSE(nativeTransportParametersCompatible(1.0, std::nan("")));
    EXPECT_FALSE(nativeTransportParametersCompatible(INFINITY, 0.0));
}

TEST(PollPolicy, BackOffSequence) {
    using torvelina::native_audio::telemetryPollRetryDelay;
    // Counts 0 and 1 share the first delay, then it doubles up to 2000 ms. The fifth step goes to
    // 5000 ms instead of 4000, and 40 shows that it stays there however long the failures last.
    EXPECT_EQ(telemetryPollRetryDelay(0), 250ms);
    EXPECT_EQ(telemetryPollRetryDelay(1), 250ms);
    EXPECT_EQ(telemetryPollRetryDelay(2), 500ms);
    EXPECT_EQ(telemetryPollRetryDelay(3), 1000ms);
    EXPECT_EQ(telemetryPollRetryDelay(4), 2000ms);
    EXPECT_EQ(telemetryPollRetryDelay(5), 5000ms);
    EXPECT_EQ(telemetryPollRetryDelay(40), 5000ms);
}

TEST(NativeStateMapping, TransportStateOfLiveAndFileStates) {
    DynamicAudioState state = DynamicAudioState::fromMap(validStateMap()).value();
    // For a live state liveState decides and the playing flag is overruled both ways: false still
    // gives a playing, ready transport, and true with a failed stream gives a stopped, idle one.
    state.live = true;
    state.playing = false;
    state.liveState = LiveState::connecting;
    EXPECT_EQ(transportPlayerState(state), (EngineTransportState{false, EngineTransportStage::buffering}));
    state.liveState = LiveState::playing;
    EXPECT_EQ(transportPlayerState(state), (EngineTransportState{true, EngineTransportStage::ready}));
    state.liveState = LiveState::failed;
    state.playing = true;
    EXPECT_EQ(transportPlayerState(state), (EngineTransportState{false, EngineTransportStage::idle}));
    // liveState is still failed here, but it no longer counts once live is off. completed then
    // wins over playing, which is still true.
    state.live = false;
    state.completed = true;
    EXPECT_EQ(transportPlayerState(state), (EngineTransportState{false, EngineTransportStage::completed}));
}

TEST(NativeStateMapping, BufferedPositionIsCappedByTheDuration) {
    DynamicAudioState state = DynamicAudioState::fromMap(validStateMap(10000)).value();
    state.sampleRateHz = 44100;
    // 44,100 frames at 44,100 Hz are one second, so the buffer reaches 10 s + 1 s = 11 s. A 10.5 s
    // duration cuts that to 10.5 s, a 60 s one leaves it alone.
    state.bufferFillFrames = 44100;
    state.duration = 10500ms;
    EXPECT_EQ(positionData(state), (PositionData{10s, 10500ms, 10500ms}));
    state.duration = 60s;
    EXPECT_EQ(positionData(state), (PositionData{10s, 11s, 60s}));
    state.duration = 0ms;  // a live stream
    // The cap holds for a zero duration too, so the result is 0 and not the 11 s computed from the
    // frames.
    EXPECT_EQ(positionData(state).bufferedPosition, 0ms);
    // Without a rate the frames cannot be turned into time. The buffered position then equals the
    // position, and no division by zero may happen.
    state.sampleRateHz = 0;
    state.duration = 60s;
    EXPECT_EQ(positionData(state).bufferedPosition, 10s);
}

TEST(PollPolicy, WhileOnlyThePositionIsShownTheNextReadIsJustPastItsNextVisibleTurn) {
    using torvelina::native_audio::positionOnlyPollDelay;
    struct Row {
        const char* name;
        std::chrono::milliseconds position, duration;
        int seekBarPixels;
        std::chrono::milliseconds delay;
    };
    // The delay is the time to the next visible change plus 5 ms, and at least 33 ms. From 43,400
    // ms the clock turns at 44,000: 600 + 5 = 605. From 43,990 it would be 15, so 33 is used. With
    // 600 pixels, 43,300 waits for the pixel at 43,600: 305. At 238,700 the next pixel is 100 ms
    // away, yet the nearby end of the track forces 33.
    const Row rows[] = {
        {"the clock turns next", 43'400ms, 240'000ms, 0, 605ms},
        {"just past a turn", 43'001ms, 240'000ms, 0, 1004ms},
        {"a turn close by: not sooner than the full rate", 43'990ms, 240'000ms, 0, 33ms},
        // 240 s over 600 pixels: a pixel every 400 ms (43,200 ms is on one).
        {"the seek bar's pixel turns first", 43'300ms, 240'000ms, 600, 305ms},
        {"the clock turns first", 43'900ms, 240'000ms, 600, 105ms},
        {"near the end: the full rate", 238'700ms, 240'000ms, 600, 33ms},
        {"a length not known", 43'400ms, 0ms, 600, 605ms},
    };
    for (const Row& row : rows)
        EXPECT_EQ(positionOnlyPollDelay(row.position, row.duration, row.seekBarPixels), row.delay)
            << row.name;
}

TEST(PollPolicy, WhileOnlyThePositionIsShownAReportedPositionPassesWhenItTurnsWhatShowsIt) {
    using torvelina::native_audio::positionTurnsVisibly;
    // shown is the position last let through and reported is the new one; passes tells whether the
    // new one has to be shown.
    struct Row {
        const char* name;
        std::chrono::milliseconds shown, reported, duration;
        int seekBarPixels;
        bool passes;
    };
    // 240 s over 600 pixels: a pixel every 400 ms (43,200 ms is on one).
    const Row rows[] = {
        {"the same second and pixel", 43'200ms, 43'390ms, 240'000ms, 600, false},
        {"the seek bar's pixel turns", 43'590ms, 43'600ms, 240'000ms, 600, true},
        {"the clock turns", 43'990ms, 44'010ms, 240'000ms, 0, true},
        {"the same second without a seek bar", 43'010ms, 43'990ms, 240'000ms, 0, false},
        {"a step back", 43'500ms, 43'100ms, 240'000ms, 600, true},
        {"near the end: every report", 238'600ms, 238'630ms, 240'000ms, 600, true},
        {"a length not known: the clock alone", 43'100ms, 43'500ms, 0ms, 600, false},
    };
    // With a pixel every 400 ms, 43,200 and 43,390 both fall on pixel 108 and second 43, so
    // nothing turns; 43,590 to 43,600 moves from pixel 108 to 109. 238,600 and 238,630 share pixel
    // and second as well, but pass because the end is near.
    for (const Row& row : rows)
        EXPECT_EQ(positionTurnsVisibly(row.shown, row.reported, row.duration, row.seekBarPixels), row.passes)
            << row.name;
}
