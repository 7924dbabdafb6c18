// A generated queue played through the player notifier over the real engine front: a FLAC with
// an EQ plan on the native path (the host's engine behind its channel), an Ogg on the media-player
// path (libmpv). The sound is taken from the captured ALSA device.

#include "app/core/storage/preferences_store.h"
#include "app/features/player/data/datasources/audio_engine.h"
#include "app/features/player/presentation/providers/player_notifier.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"
#include "host/native_engine_operations.h"
#include "host/windows_audio_engine_channel.h"

#include "engine/support/alsa_capture.h"
#include "engine/support/audio_fixtures.h"
#include "playback/audio_fixtures.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::player;
using torvelina::mpv::MpvAudioBackend;
using testing_support::runTask;
namespace fixtures = torvelina::engine::testing;

double peakDbOfSecondHalf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}

Track fileTrack(const QString& id, const std::string& path) {
    Track track;
    track.id = id;
    track.title = id;
    track.artist = QStringLiteral("Generated");
    track.filePath = QString::fromStdString(path);
    track.durationInSeconds = 3;
    return track;
}

class PlayerNotifierEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::AlsaCapture::instance();  // the default device is the capture from here on
        toolkit::BinaryMessenger::connect(hostSide, appSide);
        channel = std::make_unique<host::WindowsAudioEngineChannel>(
            hostSide, std::make_unique<host::NativeEngineOperations>());
        MpvAudioBackend::audioOutputDriver = QStringLiteral("alsa");
        MpvAudioBackend::ensureInitialized();
        engine = std::make_shared<AudioEngine>(std::make_shared<windows_audio::WindowsAudioEngineBridge>(appSide));
        PlayerNotifierDependencies deps;
        deps.engine = engine;
        deps.preferences = PreferencesStore::load(dir.filePath(QStringLiteral("prefs.json")));
        notifier = PlayerNotifier::create(std::move(deps));
        runTask(notifier->restored());
    }
    void TearDown() override {
        fixtures::AlsaCapture::instance().pace(0);
        notifier->dispose();
        runTask(engine->stop());
        runTask(engine->dispose());
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    toolkit::BinaryMessenger hostSide;
    toolkit::BinaryMessenger appSide;
    std::unique_ptr<host::WindowsAudioEngineChannel> channel;
    std::shared_ptr<AudioEngine> engine;
    std::shared_ptr<PlayerNotifier> notifier;
};

TEST_F(PlayerNotifierEndToEndTest, AFlacWithAnEqPlanPlaysOnTheNativePath) {
    const std::string flac = fixtures::generateFixture(
        "e2e_tone.flac", "sox -n -r 48000 -c 2 -b 16 {out} synth 3 sine 1000 vol 0.5");
    windows_audio::NativeDspInputs dsp;
    dsp.plan.sampleRateHz = 48000.0;
    dsp.plan.preampLinear = 0.5;  // -6 dB: the plan must be what sounds
    runTask(engine->enableWindowsSpectrumAnalyzer(dsp));

    auto& capture = fixtures::AlsaCapture::instance();
    capture.clearForNextStream();
    capture.pace(48000);  // real time, so the track is still playing when the states are read
    runTask(notifier->setPlaylist({fileTrack(QStringLiteral("native"), flac)}));
    EXPECT_TRUE(engine->isWindowsDynamicEqActive());
    EXPECT_FALSE(engine->isPlaylistLoaded());
    ASSERT_TRUE(capture.waitForFrames(48000, 10s));

    // The file's -6 dBFS sine through the -6 dB preamp.
    EXPECT_NEAR(peakDbOfSecondHalf(capture.samples()), -12.04, 0.2);
    EXPECT_TRUE(playback_test::eventually([&] { return notifier->state().position() > 0us; }));
    const PlayerState& s = notifier->state();
    ASSERT_TRUE(s.currentTrack());
    EXPECT_EQ(s.currentTrack()->id, QStringLiteral("native"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isLoading());
    EXPECT_FALSE(s.errorMessage());

    runTask(notifier->pause());
    EXPECT_FALSE(notifier->state().isPlaying());
}

TEST_F(PlayerNotifierEndToEndTest, AnOggPlaysOnTheMediaPlayerPath) {
    const std::string ogg = fixtures::generateFixture(
        "e2e_tone.ogg", "sox -n -r 48000 -c 2 {out} synth 3 sine 1000 vol 0.5");
    auto& capture = fixtures::AlsaCapture::instance();
    capture.clearForNextStream();
    capture.pace(48000);  // real time, so the track is still playing when the states are read
    runTask(notifier->setPlaylist({fileTrack(QStringLiteral("media"), ogg)}));
    EXPECT_FALSE(engine->isWindowsDynamicEqActive());
    EXPECT_TRUE(engine->isPlaylistLoaded());
    ASSERT_TRUE(capture.waitForFrames(48000, 10s));

    EXPECT_NEAR(peakDbOfSecondHalf(capture.samples()), -6.02, 0.5);  // lossy: a little room
    EXPECT_TRUE(playback_test::eventually([&] { return notifier->state().position() > 0us; }));
    const PlayerState& s = notifier->state();
    ASSERT_TRUE(s.currentTrack());
    EXPECT_EQ(s.currentTrack()->id, QStringLiteral("media"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.errorMessage());
}

}  // namespace
