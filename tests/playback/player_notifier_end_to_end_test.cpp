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

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::player;
using testing_support::runTask;
using torvelina::mpv::MpvAudioBackend;
namespace fixtures = torvelina::engine::testing;

double peakDbOfSecondHalf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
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
        engine =
            std::make_shared<AudioEngine>(std::make_shared<native_audio::WindowsAudioEngineBridge>(appSide));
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

    // Plays `track` through the notifier with the captured device paced to real time, so the
    // track is still playing when the states are read; returns the peak of the sound in dBFS.
    double playAndMeasure(const Track& track) {
        auto& capture = fixtures::AlsaCapture::instance();
        capture.clearForNextStream();
        capture.pace(48000);
        runTask(notifier->setPlaylist({track}));
        EXPECT_TRUE(capture.waitForFrames(48000, 10s));
        return peakDbOfSecondHalf(capture.samples());
    }
    void expectPlaying(const QString& id) {
        EXPECT_TRUE(playback_test::eventually([&] { return notifier->state().position() > 0us; }));
        const PlayerState& s = notifier->state();
        ASSERT_TRUE(s.currentTrack());
        EXPECT_EQ(s.currentTrack()->id, id);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_FALSE(s.isLoading());
        EXPECT_FALSE(s.errorMessage());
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
    native_audio::NativeDspInputs dsp;
    dsp.plan.sampleRateHz = 48000.0;
    dsp.plan.preampLinear = 0.5;  // -6 dB: the plan must be what sounds
    runTask(engine->enableWindowsSpectrumAnalyzer(dsp));

    const double peakDb = playAndMeasure(fileTrack(QStringLiteral("native"), flac));
    EXPECT_TRUE(engine->isWindowsDynamicEqActive());
    EXPECT_FALSE(engine->isPlaylistLoaded());
    EXPECT_NEAR(peakDb, -12.04, 0.2);  // the file's -6 dBFS sine through the -6 dB preamp
    expectPlaying(QStringLiteral("native"));

    runTask(notifier->pause());
    EXPECT_FALSE(notifier->state().isPlaying());
}

TEST_F(PlayerNotifierEndToEndTest, AnOggPlaysOnTheMediaPlayerPath) {
    const std::string ogg =
        fixtures::generateFixture("e2e_tone.ogg", "sox -n -r 48000 -c 2 {out} synth 3 sine 1000 vol 0.5");
    const double peakDb = playAndMeasure(fileTrack(QStringLiteral("media"), ogg));
    EXPECT_FALSE(engine->isWindowsDynamicEqActive());
    EXPECT_TRUE(engine->isPlaylistLoaded());
    EXPECT_NEAR(peakDb, -6.02, 0.5);  // lossy: a little room
    expectPlaying(QStringLiteral("media"));
}

}  // namespace
