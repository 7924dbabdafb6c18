// The engine front over the real libmpv back-end (audio output "null"): a queue of generated
// files plays, positions and the index are published, a CUE track plays its own stretch.

#include "app/features/playback/data/datasources/audio_engine.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include <gtest/gtest.h>

#include "playback/audio_fixtures.h"
#include "support/drain_events.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using namespace torvelina::playback;
using playback_test::eventually;
using playback_test::generatedTone;
using testing_support::runTask;

namespace {

// Plays generated tone files through the real engine and libmpv and checks what the engine
// publishes. SetUp subscribes to the position and index streams, whose callbacks store the newest
// values in the fixture; the tests then issue a command and wait with eventually until those
// values match. TearDown cancels the subscriptions, disposes the engine and drains the event loop,
// in that order.
class AudioEngineOverMpvTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mpv's null driver discards the sound but keeps time, so positions advance on machines
        // without an audio device.
        torvelina::mpv::MpvAudioBackend::audioOutputDriver = QStringLiteral("null");
        ASSERT_TRUE(torvelina::mpv::MpvAudioBackend::ensureInitialized().ok());
        engine = std::make_unique<AudioEngine>(
            std::make_shared<torvelina::native_audio::AudioEngineBridge>(messenger));
        positions = engine->positionDataStream().listen([this](const PositionData& data) { latest = data; });
        indices =
            engine->currentIndexStream().listen([this](const std::optional<int>& index) { index_ = index; });
    }
    void TearDown() override {
        positions.cancel();
        indices.cancel();
        EXPECT_TRUE(runTask(engine->dispose()).ok());
        // Calls the disposed player failed resume on the event loop: let them end.
        testing_support::drainEvents();
    }
    static PlaylistAudioItem item(const QString& path,
                                  std::optional<std::chrono::milliseconds> clipStart = {},
                                  std::optional<std::chrono::milliseconds> clipEnd = {}) {
        PlaylistAudioItem entry;
        entry.id = path;
        entry.clipStart = clipStart;
        entry.clipEnd = clipEnd;
        return entry;
    }

    // Declared before the engine, whose bridge is built on it, so that it is destroyed after the
    // engine.
    toolkit::BinaryMessenger messenger;
    std::unique_ptr<AudioEngine> engine;
    PositionData latest;
    std::optional<int> index_;
    torvelina::Subscription positions, indices;
};

}  // namespace

TEST_F(AudioEngineOverMpvTest, AQueuePlaysAndPublishesItsPositionAndIndex) {
    const QString a = generatedTone(QStringLiteral("q1.wav"), 2.0),
                  b = generatedTone(QStringLiteral("q2.flac"), 3.0);
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(a), item(b)}, 1, 500ms)).ok());
    EXPECT_TRUE(engine->isPlaylistLoaded());
    // Index 1 is the 3 s file. The 2900 ms bound rules out the duration of the 2 s file at index
    // 0.
    ASSERT_TRUE(eventually([&] { return index_ == 1 && latest.duration > 2900ms; }))
        << index_.value_or(-1) << " " << latest.duration.count() << " " << latest.position.count();
    EXPECT_TRUE(runTask(engine->play()).ok());
    // Loading started at 500 ms, so passing 800 ms shows that playback really moved on.
    ASSERT_TRUE(eventually([&] { return latest.position > 800ms; })) << latest.position.count();
    EXPECT_TRUE(engine->isPlaying());

    EXPECT_TRUE(runTask(engine->seekToIndex(0)).ok());
    ASSERT_TRUE(
        eventually([&] { return index_ == 0 && latest.duration > 1900ms && latest.duration < 2100ms; }));
    EXPECT_FALSE(engine->hasPrevious());
    EXPECT_EQ(engine->nextIndex(), 1);
}

TEST_F(AudioEngineOverMpvTest, ACueTrackPlaysItsOwnStretch) {
    const QString flac = generatedTone(QStringLiteral("long.flac"), 420.0);
    // The clip runs from 300 s to 400 s of the file, and the start position counts from the clip:
    // the track lasts 100 s and begins at 90 s.
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(flac, 300000ms, 400000ms)}, 0, 90s)).ok());
    ASSERT_TRUE(eventually([&] {
        return latest.duration == 100s && std::chrono::abs(latest.position - 90s) < 50ms;
    })) << latest.duration.count()
        << " " << latest.position.count();
    auto* mpv = torvelina::mpv::MpvAudioBackend::instance()->player(engine->mediaPlayer().id());
    ASSERT_NE(mpv, nullptr);
    ASSERT_TRUE(eventually([&] {
        // mpv itself reports time in the whole file, so 300 s + 90 s must read as 390. While the
        // property is unavailable, "0" keeps the wait going.
        return std::abs(mpv->client().property(QStringLiteral("time-pos")).value_or("0").toDouble() - 390.0) <
               0.05;
    }));
}
