// The desktop's utility pages in the running program: a sleep timer started from its page ends
// the music that is playing (heard on the captured device), and pictures of the radio pane and of
// both pages for a person to look at. The sleep timer runs 300 times faster here, through the
// test-only time scale that start-up reads from the environment.

#include "app/core/utils/test_time_scale.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kScale = 300;  // a quarter of an hour in three seconds

class UtilityPagesEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override { qputenv(kTestTimeScaleVariable, QByteArray::number(kScale)); }
    void TearDown() override { qunsetenv(kTestTimeScaleVariable); }

    ShellPage* startProgram(InProcessProgram& program) {
        pointThisProcessAtTheHome();
        EXPECT_TRUE(program.start()) << program.startError().toStdString();
        return program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    }
    void openSection(ShellPage* shell, DesktopSection section) {
        shell->navigationPane()->button(section)->click();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return shell->section() == section; }, 5s));
    }
};

TEST_F(UtilityPagesEndToEndTest, TheShortestSleepTimerFromItsPageEndsThePlayingMusic) {
    const Chirp chirp{.startHz = 300.0, .slopeHzPerSecond = 20.0, .amplitude = 0.25, .seconds = 60.0};
    const QString song = chirpFile(QStringLiteral("Long Evening.flac"), chirp);
    InProcessProgram program({song});
    ShellPage* shell = startProgram(program);
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(heardInProcess(kRate / 2, 60s));
    ProviderContainer& c = program.container();
    ASSERT_NO_FATAL_FAILURE(openSection(shell, DesktopSection::sleepTimer));

    auto* shortest = program.find<QAbstractButton>(QStringLiteral("sleepTimerPreset_15"));
    ASSERT_NE(shortest, nullptr);
    EXPECT_EQ(shortest->text(), QStringLiteral("15 minutes"));
    shortest->click();
    auto* countdown = program.find<QLabel>(QStringLiteral("sleepTimerCountdown"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->text().startsWith(QStringLiteral("1"))) << countdown->text().toStdString();
    const std::size_t setAt = device.frames();

    // Fifteen scaled minutes take three seconds; the player pauses when they end.
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return !c.read(playback::playerProvider).isPlaying(); }, 30s))
        << "the countdown shows " << countdown->text().toStdString();
    const std::size_t pausedAt = device.frames();
    EXPECT_FALSE(c.read(playback::sleepTimerProvider).remaining);
    EXPECT_EQ(program.find<QLabel>(QStringLiteral("sleepTimerCaption"))->text(),
              QStringLiteral("TIMER IS OFF"));
    // The music played on until then: the timer did not stop it at once.
    EXPECT_GT(double(pausedAt - setAt) / kRate, 1.5);

    // Then the sound stops: after a short tail (the device's buffer) nothing loud is captured,
    // whether the device closed or carries silence.
    InProcessProgram::waitUntil([] { return false; }, 1500ms);
    const auto samples = device.samples();
    const std::size_t tailEnd = pausedAt + kRate / 2;
    const std::size_t framesNow = samples.size() / 2;
    if (framesNow > tailEnd) {
        EXPECT_FALSE(firstSoundFrame(samples, -50.0, tailEnd))
            << "sound went on " << double(framesNow - tailEnd) / kRate << " s after the pause";
    }
    EXPECT_LT(peakDbfs(samples, setAt, kRate / 2), -6.0);  // it was the chirp that played
    EXPECT_GT(peakDbfs(samples, setAt, kRate / 2), -20.0);
}

TEST_F(UtilityPagesEndToEndTest, PicturesOfTheRadioPaneAndBothPages) {
    qunsetenv(kTestTimeScaleVariable);  // real time: the running timer's picture shows 01:29:59
    InProcessProgram program;
    ShellPage* shell = startProgram(program);
    ASSERT_NE(shell, nullptr);
    program.window().resize(1920, 1080);
    auto* side = program.find<SidePane>(QStringLiteral("windowsSidePane"));
    ASSERT_NE(side, nullptr);
    side->tabButton(SidePaneTab::radio)->click();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return side->shownTab() == SidePaneTab::radio; }, 5s));
    const auto shoot = [&](const QString& name) {
        InProcessProgram::waitUntil([] { return false; }, 400ms);
        EXPECT_TRUE(
            program.screenshot().save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    // The side pane stands beside the library and the player.
    ASSERT_NO_FATAL_FAILURE(openSection(shell, DesktopSection::player));
    EXPECT_TRUE(side->isVisible());
    shoot(QStringLiteral("radio_pane"));
    ASSERT_NO_FATAL_FAILURE(openSection(shell, DesktopSection::sleepTimer));
    shoot(QStringLiteral("sleep_timer_off"));
    program.find<QAbstractButton>(QStringLiteral("sleepTimerPreset_90"))->click();
    shoot(QStringLiteral("sleep_timer_running"));
    ASSERT_NO_FATAL_FAILURE(openSection(shell, DesktopSection::volumeSchedule));
    program.find<QAbstractButton>(QStringLiteral("volumeScheduleSwitch"))->click();
    shoot(QStringLiteral("volume_schedule"));
    program.container().notifier(playback::sleepTimerProvider).cancelTimer();
}

}  // namespace
}  // namespace torvelina::e2e
