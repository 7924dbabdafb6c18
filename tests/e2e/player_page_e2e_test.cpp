// The player section in the running program: two tones handed over on the command line are
// played on the player page, which names the first; its play button silences the sound and
// brings it back, next plays the second tone, a downward drag on the artwork lowers the volume
// heard, and releasing the seek bar at two thirds of a chirp resumes the sound there.

#include "app/core/navigation/navigation_index.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/widgets/album_art_widget.h"
#include "app/features/player/presentation/widgets/animated_play_button.h"
#include "app/features/player/presentation/widgets/gear_widget.h"
#include "app/features/player/presentation/widgets/player_controls.h"
#include "app/features/player/presentation/widgets/progress_slider.h"
#include "app/features/player/presentation/widgets/track_info.h"
#include "app/features/player/presentation/widgets/volume_slider.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "e2e/support/sine_tones.h"

#include <QTest>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class PlayerPageEndToEndTest : public EndToEndTest {
protected:
    QString tone(const QString& name, int hz, int seconds) const {
        return sineToneFile(home.musicDir() + QLatin1Char('/') + name, hz, seconds);
    }
    bool heardFrom(std::size_t frame, double thresholdDb = -40.0) {
        return heardInProcess(kRate / 4, 30s, thresholdDb, frame);
    }
    // Lets `seconds` of sound be captured from now on.
    void listen(double seconds) {
        const std::size_t until = device.frames() + std::size_t(seconds * kRate);
        InProcessProgram::waitUntil([&] { return device.frames() >= until; }, 30s);
    }
    void shoot(InProcessProgram& program, QSize size, const QString& name) {
        program.window().resize(size);
        InProcessProgram::waitUntil([] { return false; }, 500ms);
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QLatin1Char('/') + name));
    }
};

TEST_F(PlayerPageEndToEndTest, ThePlayerPagePlaysPausesSkipsAndSetsTheVolume) {
    const QString low = tone(QStringLiteral("Low Tone.flac"), 440, 40);
    const QString high = tone(QStringLiteral("High Tone.flac"), 880, 40);
    InProcessProgram program({low, high});
    pointThisProcessAtTheHome();
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1920, 1080);
    ASSERT_TRUE(heardFrom(0));

    // Handed-over files open the player section.
    auto* page = program.page<player::PlayerPage>(DesktopSection::player);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s));
    EXPECT_EQ(program.container().read(navigationIndexProvider), 1);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return page->trackInfo()->shownTitle() == QStringLiteral("Low Tone"); }, 10s))
        << page->trackInfo()->shownTitle().toStdString();
    const QString before = page->progress()->elapsedText();
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return page->progress()->elapsedText() != before; }, 10s));
    // The file's own length as the player reads it (a hair under 40 s reads 0:39).
    const QString total = page->progress()->totalText();
    EXPECT_TRUE(total == QStringLiteral("0:40") || total == QStringLiteral("0:39")) << total.toStdString();
    listen(0.3);
    EXPECT_GT(toneDb(device.samples(), device.frames() - kRate / 5, kRate / 5, 440), -40);
    shoot(program, {1920, 1080}, QStringLiteral("player_page_1920x1080.png"));
    shoot(program, {1000, 700}, QStringLiteral("player_page_1000x700.png"));

    // Pause: silence within half a second (the device may close, or carry silence).
    auto* play = page->controls()->playButton();
    QTest::mouseClick(play, Qt::LeftButton);
    const std::size_t pausedAt = device.frames();
    InProcessProgram::waitUntil([] { return false; }, 1200ms);
    {
        const auto samples = device.samples();
        EXPECT_FALSE(firstSoundFrame(samples, -50.0, pausedAt + kRate / 2))
            << "sound went on after the pause";
    }
    EXPECT_FALSE(play->playing());
    // Play again: the tone comes back, and the button bursts.
    const int bursts = play->burstsStarted();
    const std::size_t resumedAt = device.frames();
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(heardFrom(resumedAt));
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return play->burstsStarted() == bursts + 1; }, 5s));

    // Next: the 880 Hz tone.
    const std::size_t nextAt = device.frames();
    QTest::mouseClick(page->controls()->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return page->trackInfo()->shownTitle() == QStringLiteral("High Tone"); }, 15s));
    ASSERT_TRUE(heardFrom(nextAt));
    listen(0.5);
    {
        const auto samples = device.samples();
        const std::size_t from = device.frames() - kRate / 5;
        const double high = toneDb(samples, from, kRate / 5, 880);
        EXPECT_GT(high, -40);
        EXPECT_LT(toneDb(samples, from, kRate / 5, 440), high - 30);
    }

    // A 100-pixel drag down the artwork from 0.7 sets 0.3; the sound falls by about 7.4 dB.
    auto* volume = page->volumeSlider();
    ASSERT_NE(volume, nullptr);
    // The volume bar's button mutes, and from silence brings back 0.7.
    QTest::mouseClick(volume->muteButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return program.container().read(playback::playerProvider).volume() == 0.0; }, 5s));
    QTest::mouseClick(volume->muteButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return std::abs(program.container().read(playback::playerProvider).volume() - 0.7) < 1e-6; },
        5s));
    listen(0.6);
    const double loud = toneDb(device.samples(), device.frames() - kRate / 5, kRate / 5, 880);
    auto* art = page->albumArt();
    const QPoint centre = art->rect().center();
    QTest::mousePress(art, Qt::LeftButton, {}, centre);
    for (int step = 1; step <= 10; ++step) {
        const QPointF at(centre + QPoint(0, 10 * step));
        QMouseEvent move(QEvent::MouseMove, at, art->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(art, &move);
    }
    QTest::mouseRelease(art, Qt::LeftButton, {}, centre + QPoint(0, 100));
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return std::abs(program.container().read(playback::playerProvider).volume() - 0.3) < 1e-6; },
        5s))
        << program.container().read(playback::playerProvider).volume();
    listen(0.8);
    const double quiet = toneDb(device.samples(), device.frames() - kRate / 5, kRate / 5, 880);
    EXPECT_LT(quiet, loud - 3) << "from " << loud << " dB to " << quiet << " dB";
}

TEST_F(PlayerPageEndToEndTest, ReleasingTheSeekBarResumesTheSoundThere) {
    const Chirp chirp{.startHz = 300.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 30.0};
    const QString song = chirpFile(QStringLiteral("Rising.flac"), chirp);
    InProcessProgram program({song});
    pointThisProcessAtTheHome();
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1400, 900);
    ASSERT_TRUE(heardFrom(0));
    auto* page = program.page<player::PlayerPage>(DesktopSection::player);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s));
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return page->progress()->totalText() == QStringLiteral("0:30"); }, 10s));

    TorvelinaSlider* slider = page->progress()->slider();
    const int y = slider->height() / 2;
    const int x = int(std::lround(slider->width() * 2.0 / 3.0));
    const std::size_t releasedAt = device.frames();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, y));
    // The label holds the released position at once.
    EXPECT_TRUE(page->progress()->elapsedText().startsWith(QStringLiteral("0:1")) ||
                page->progress()->elapsedText().startsWith(QStringLiteral("0:2")))
        << page->progress()->elapsedText().toStdString();
    listen(1.5);
    const auto samples = device.samples();
    const std::size_t from = device.frames() - kRate / 2;
    ASSERT_GT(from, releasedAt);
    const auto at = chirp.timeAt(samples, from, kRate / 10);
    ASSERT_TRUE(at);
    // About two thirds in (the slider's ends are inset by its thumb), and played on from there.
    EXPECT_GT(*at, 17.0);
    EXPECT_LT(*at, 23.5);
}

}  // namespace
}  // namespace torvelina::e2e
