// The running program as start-up builds it, nothing overridden: the player and the services it
// is made from exist, the media session's calls go out over their channel and come back
// unanswered without an error, the stored hearing contour reaches the engine, and closing the
// window saves what plays before the window goes.

#include "app/app/torvelina_audio_app.h"
#include "app/core/services/media_session_service.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/features/output/presentation/providers/bit_perfect_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "platform/toolkit/standard_method_codec.h"

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class RunningProgramTest : public EndToEndTest {
protected:
    void SetUp() override {
        song = chirpFile(QStringLiteral("chirp.flac"), chirp);
        data.addLibraryTrack(song, QStringLiteral("Chirp"), int(chirp.seconds));
    }

    // Starts the program in this process; the media session's calls are noted on their way out
    // (the test takes the host's receiver's place) and left unanswered, as without a session bus.
    void start() {
        pointThisProcessAtTheHome();
        ASSERT_TRUE(program.start([this](host::MainWindow& window) {
            window.toolkitEngine()->messenger().setMessageHandler(
                QString::fromLatin1(kMediaSessionChannel),
                [this](const QByteArray& message, const toolkit::BinaryReply& reply) {
                    const auto call = toolkit::StandardMethodCodec::decodeMethodCall(
                        std::span(reinterpret_cast<const std::uint8_t*>(message.constData()),
                                  std::size_t(message.size())));
                    if (call) mediaSessionCalls << QString::fromStdString(call.value().method);
                    reply(QByteArray());  // "not implemented"
                });
        })) << program.startError().toStdString();
        ASSERT_NE(program.root(), nullptr);
    }
    playback::AudioEngine& engine() { return *program.container().read(playback::audioEngineProvider); }
    const playback::PlayerState& player() { return program.container().read(playback::playerProvider); }

    const Chirp chirp{};
    QString song;
    InProcessProgram program;
    QStringList mediaSessionCalls;
};

TEST_F(RunningProgramTest, ThePlayerAndItsServicesExistAndTheMediaSessionCallsGoUnanswered) {
    data.savePlayback({song}, 0, 1000, /*playOnLaunch=*/true);
    ASSERT_NO_FATAL_FAILURE(start());
    ProviderContainer& c = program.container();
    EXPECT_TRUE(c.exists(playback::playerProvider));
    EXPECT_TRUE(c.exists(playback::playerRepositoryProvider));
    EXPECT_TRUE(c.exists(playback::pauseTrackUseCaseProvider));
    EXPECT_TRUE(c.exists(playback::resumeTrackUseCaseProvider));
    EXPECT_TRUE(c.exists(playback::seekToPositionUseCaseProvider));
    EXPECT_TRUE(c.exists(playback::setVolumeUseCaseProvider));
    EXPECT_TRUE(c.exists(playback::equalizerServiceProvider));
    EXPECT_TRUE(c.exists(playback::audioVisualizerProvider));
    EXPECT_TRUE(c.exists(playback::playerMediaSessionProvider));
    EXPECT_TRUE(c.exists(playback::alarmRingingProvider));
    EXPECT_TRUE(c.exists(bitPerfectProvider));
    EXPECT_TRUE(c.exists(library::loudnessAlignmentProvider));
    EXPECT_TRUE(c.exists(eqProvider));

    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return player().isPlaying() && player().position() > 1500ms; }, 20s));
    ASSERT_TRUE(player().currentTrack());
    EXPECT_EQ(player().currentTrack()->id, song);
    EXPECT_FALSE(player().errorMessage()) << player().errorMessage()->toStdString();
    ASSERT_TRUE(device.waitForSound(CapturedSoundDevice::kRateHz / 2, 10s));
    EXPECT_TRUE(mediaSessionCalls.contains(QStringLiteral("updateMetadata")))
        << mediaSessionCalls.join(' ').toStdString();
    EXPECT_TRUE(mediaSessionCalls.contains(QStringLiteral("updatePlaybackState")));
}

TEST_F(RunningProgramTest, TheStoredHearingContourIsPlayedAndSwitchingItOffClearsIt) {
    data.storeHearingProfile({{1000, 2.0}}, {{1000, -1.0}, {4000, 5.0}});
    data.savePlayback({song}, 0, 0, /*playOnLaunch=*/false);
    ASSERT_TRUE(data.preferences()->setBool(prefs::audioDnaContourEnabledV1.key(), true));
    ASSERT_NO_FATAL_FAILURE(start());

    // Sent once the saved queue is loaded: the ears' mean, within +-3 dB.
    const std::map<int, double> combined{{1000, 0.5}, {4000, 3.0}};
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return engine().dirizEraEqBands() == combined; }));
    EXPECT_TRUE(program.container().read(playback::dirizEraContourEnabledProvider));
    // The equalizer plays them: with its document off, the media player's chain is the contour's two peaks.
    const auto filter = [] { return mpv::MpvAudioBackend::audioFilter; };
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return filter().count(QStringLiteral("equalizer=")) == 2; }))
        << filter().toStdString();
    EXPECT_TRUE(filter().contains(QStringLiteral("equalizer=f=4000:t=q:"))) << filter().toStdString();

    auto switchingOff =
        program.container().notifier(playback::playerProvider).setDirizEraContourEnabled(false);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return engine().dirizEraEqBands().empty(); }));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return filter().isEmpty(); })) << filter().toStdString();
    EXPECT_FALSE(program.container().read(playback::dirizEraContourEnabledProvider));
    EXPECT_EQ(data.preferences()->getBool(prefs::audioDnaContourEnabledV1.key()), false);
}

TEST_F(RunningProgramTest, ClosingTheWindowSavesWhatPlaysBeforeTheWindowGoes) {
    data.savePlayback({song}, 0, 3000, /*playOnLaunch=*/true);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return player().position() > 4500ms; }, 20s));

    program.window().close();
    // Held back until the state is saved, then closed for good: its channels are gone.
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return program.window().incomingChannel() == nullptr; }, 5s));
    EXPECT_FALSE(program.window().isVisible());
    const auto position = data.preferences()->getInt(prefs::playerLastPosition.key());
    ASSERT_TRUE(position);
    EXPECT_GT(*position, 4500);
}

}  // namespace
}  // namespace torvelina::e2e
