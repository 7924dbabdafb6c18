// Where the desktop has a sound server, the program plays through it, and its mixer shows the
// program: a sound server of the test's own (a null sink in the test's runtime folder, its
// monitor recorded) hears the generated FLAC at the file's level from its start, on both players
// (no effect: the media player; a stored equalizer: the native engine), the server lists the
// stream under the program's name, icon and role and never as ALSA's plug-in, and ALSA's device
// stays silent. A pause clicked on the player page is heard within 100 ms. A server that dies
// mid-track ends in the engine's message and leaves a program that still answers.

#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/widgets/animated_play_button.h"
#include "app/features/player/presentation/widgets/player_controls.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/program_run.h"
#include "tests/support/private_sound_server.h"

#include "app/features/eq/domain/eq_document.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <cmath>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::PrivateSoundServer;

eq::EqDocument gentleLift() {
    return eq::EqDocument({.presetId = QStringLiteral("torvelina_fluid_nodes_v2"),
                           .name = QStringLiteral("Gentle"),
                           .mode = eq::EqMode::parametric24,
                           .enabled = true,
                           .parametricNodes = {{QStringLiteral("fluid_1"), eq::EqFilterType::peak, 6000.0, 3.0,
                                                1.0, 1.0, true}}});
}

class SoundServerTest : public EndToEndTest {
protected:
    void SetUp() override {
        if (!PrivateSoundServer::available()) GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
        server = std::make_unique<PrivateSoundServer>((home.runtimeDir() + QStringLiteral("/pulse")).toStdString());
        ASSERT_TRUE(server->running()) << "the private sound server did not start";
        ASSERT_TRUE(server->startCapture());
        song = chirpFile(QStringLiteral("chirp.flac"), chirp);
    }

    // The program on the private server, playing the chirp handed over on its command line.
    void startPlaying(ProgramRun& program) {
        program.setVariable(QStringLiteral("PULSE_SERVER"), QString::fromStdString(server->address()));
        ASSERT_TRUE(program.start({song}));
        ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
        ASSERT_TRUE(server->waitForSound(kRate, 60s)) << "nothing heard on the server\n" << program.diagnostics();
    }

    // The chirp at the file's level from its beginning, as the server's sink heard it.
    void expectTheChirpFromItsStart() {
        const std::vector<float> samples = server->samples();
        const auto start = firstSoundFrame(samples);
        ASSERT_TRUE(start);
        EXPECT_NEAR(peakDbfs(samples, *start + kRate / 20, kRate / 2), -12.04, 0.5);
        const auto at = chirp.timeAt(samples, *start + kRate / 100, kRate / 10);
        ASSERT_TRUE(at);
        EXPECT_NEAR(*at, 0.01, 0.05) << "the file starts from its beginning";
        EXPECT_EQ(device.frames(), 0u) << "ALSA's device played too";
    }

    // The server's listing of the program's stream: its name, icon and role, never ALSA's plug-in.
    void expectTheProgramInTheMixer(const std::string& player) {
        const std::string listed = server->sinkInputs();
        for (const char* property : {"application.name = \"Torvelina Audio\"",
                                     "application.icon_name = \"torvelina-audio\"", "media.role = \"music\""}) {
            EXPECT_NE(listed.find(property), std::string::npos) << player << ": " << property << " in\n" << listed;
        }
        EXPECT_EQ(listed.find("ALSA plug-in"), std::string::npos) << player << "\n" << listed;
        EXPECT_EQ(listed.find("application.name = \"mpv\""), std::string::npos) << player << "\n" << listed;
    }

    const Chirp chirp{.startHz = 300.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 20.0};
    std::unique_ptr<PrivateSoundServer> server;
    QString song;
};

TEST_F(SoundServerTest, WithNoEffectTheMediaPlayerPlaysThroughTheServerAtTheFilesLevel) {
    ProgramRun program(home, device);
    ASSERT_NO_FATAL_FAILURE(startPlaying(program));
    expectTheChirpFromItsStart();
    expectTheProgramInTheMixer("media player");
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(10s));
}

TEST_F(SoundServerTest, WithTheEqualizerTheEngineStreamsThroughTheServerUnderTheProgramsName) {
    data.storeEqualizer(gentleLift());
    ProgramRun program(home, device);
    ASSERT_NO_FATAL_FAILURE(startPlaying(program));
    // The lift lies far above the chirp's first second: its level is the file's.
    expectTheChirpFromItsStart();
    expectTheProgramInTheMixer("engine");
    const std::string listed = server->sinkInputs();
    EXPECT_NE(listed.find("media.name = \"chirp.flac\""), std::string::npos) << listed;
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(10s));
}

TEST_F(SoundServerTest, APauseOfTheEngineIsHeardWithinAHundredMilliseconds) {
    data.storeEqualizer(gentleLift());
    InProcessProgram program({song});
    pointThisProcessAtTheHome();
    server->applyToThisProcess();
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return server->waitForSound(kRate / 2, 0ms); }, 60s));
    auto* page = program.page<player::PlayerPage>(DesktopSection::player);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s));
    auto* button = page->controls()->playButton();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return button->playing(); }, 10s));
    const std::size_t atClick = server->frames();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !button->playing(); }, 5s));
    // Half a second on, the sink has long been silent; the sound after the click lasted no longer
    // than the pause may take, plus what the recorder held back when the click was counted.
    ASSERT_TRUE(server->waitForFrames(atClick + kRate / 2, 10s));
    InProcessProgram::waitUntil([] { return false; }, 100ms);
    const std::vector<float> samples = server->samples();
    std::size_t lastLoud = atClick;
    for (std::size_t frame = atClick; frame < samples.size() / 2; ++frame) {
        if (std::fabs(samples[2 * frame]) > 0.01f || std::fabs(samples[2 * frame + 1]) > 0.01f) lastLoud = frame;
    }
    constexpr std::size_t kRecorderLagFrames = kRate / 20;
    EXPECT_LE(lastLoud - atClick, std::size_t(kRate) / 10 + kRecorderLagFrames)
        << "sound went on for " << (lastLoud - atClick) * 1000 / kRate << " ms of captured frames";
    EXPECT_LT(peakDbfs(samples, samples.size() / 2 - kRate / 4, kRate / 4), -60.0);
}

TEST_F(SoundServerTest, AServerThatDiesMidTrackLeavesAProgramThatStillAnswers) {
    data.storeEqualizer(gentleLift());
    ProgramRun program(home, device);
    ASSERT_NO_FATAL_FAILURE(startPlaying(program));
    server->kill();
    // The player notices the lost output and says so; the window still takes a second start's
    // files, and the program ends when asked.
    const QString lost = QStringLiteral("Вывод звука прервался: устройство исчезло");
    QElapsedTimer noticed;
    noticed.start();
    while (noticed.elapsed() < 20000 && program.running() && !program.output().contains(lost)) QThread::msleep(50);
    ASSERT_TRUE(program.running()) << program.diagnostics();
    EXPECT_TRUE(program.output().contains(lost)) << program.diagnostics();
    EXPECT_EQ(program.startSecond({song}, 30s), 0) << program.diagnostics();
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(15s)) << program.diagnostics();
}

}  // namespace
}  // namespace torvelina::e2e
