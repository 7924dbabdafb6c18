// What the sound is, in the running program: a 1 kHz FLAC at 44.1 kHz and 16 bit handed over on
// the command line, under a stored equalizer that lifts 1 kHz. The player page's format bar names
// the file's format; a click on it opens the signal path page with that source, whose processing
// step and verdict say the equalizer shapes the sound; the spectrum strip's 1 kHz band rises
// above the others while it plays, and the strip stops repainting once paused.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/pages/signal_path_page.h"
#include "app/features/player/presentation/widgets/animated_play_button.h"
#include "app/features/player/presentation/widgets/now_playing_format_bar.h"
#include "app/features/player/presentation/widgets/player_controls.h"
#include "app/features/player/presentation/widgets/spectral_visualizer.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// The strip's band that holds 1 kHz: 32 bands from 20 Hz to 20 kHz on a logarithmic axis.
const int kBandOf1k = int(std::floor(std::log(1000.0 / 20.0) / std::log(1000.0) * 32));

eq::EqDocument liftAt1k() {
    return eq::EqDocument({.presetId = QStringLiteral("torvelina_fluid_nodes_v2"),
                           .name = QStringLiteral("Lift"),
                           .mode = eq::EqMode::parametric24,
                           .enabled = true,
                           .parametricNodes = {{QStringLiteral("fluid_1"), eq::EqFilterType::peak, 1000.0, 6.0,
                                                1.0, 1.0, true}}});
}

class SignalPathEndToEndTest : public EndToEndTest {
protected:
    QString toneAt44k(const QString& name) const {
        const QString path = home.musicDir() + QLatin1Char('/') + name;
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i 'sine=f=1000:d=40' -af volume=-6dB -ac 2 -ar 44100 -c:a flac "
            "-sample_fmt s16 '" + path.toStdString() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
};

TEST_F(SignalPathEndToEndTest, TheFormatBarOpensThePathAndTheStripFollowsTheSound) {
    const QString song = toneAt44k(QStringLiteral("Kilohertz.flac"));
    data.storeEqualizer(liftAt1k());
    InProcessProgram program({song});
    pointThisProcessAtTheHome();
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1400, 900);
    ASSERT_TRUE(heardInProcess(kRate / 4, 30s, -40.0, 0));

    auto* page = program.page<player::PlayerPage>(DesktopSection::player);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s));
    player::NowPlayingFormatBar* bar = page->formatBar();
    const QString expected = QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo");
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return bar->isVisible() && bar->shownText() == expected; }, 15s))
        << bar->shownText().toStdString();
    EXPECT_TRUE(bar->outputRow()->isVisible());

    // The strip: the band that holds 1 kHz stands above every other.
    player::SpectralVisualizer* strip = page->spectrum();
    ASSERT_TRUE(strip->isVisible());
    const auto oneKiloHertzLeads = [&] {
        const auto& shown = strip->shown();
        const double top = shown[kBandOf1k];
        if (top < 0.2) return false;
        for (int i = 0; i < player::kSpectrumBands; ++i)
            if (std::abs(i - kBandOf1k) > 1 && shown[i] >= top) return false;
        return true;
    };
    EXPECT_TRUE(InProcessProgram::waitUntil(oneKiloHertzLeads, 3s)) << "band " << kBandOf1k << ": "
                                                                     << strip->shown()[kBandOf1k];
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/signal_path_player_page.png")));

    // A click beside the codec label opens the signal path page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(6, bar->height() / 2));
    player::SignalPathPage* path = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] {
            path = program.find<player::SignalPathPage>(QStringLiteral("signalPathPage"));
            return path && path->isVisible();
        },
        10s));
    EXPECT_EQ(path->stepBox(0)->step().value, expected);
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return path->stepBox(3)->step().value.contains(QStringLiteral("Equalizer")); }, 10s))
        << path->stepBox(3)->step().value.toStdString();
    EXPECT_TRUE(path->verdictText().startsWith(QStringLiteral("Changed on the way: "))) << path->verdictText().toStdString();
    EXPECT_TRUE(path->verdictText().contains(QStringLiteral("Equalizer")));
    InProcessProgram::waitUntil([] { return false; }, 400ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/signal_path_page.png")));
    QTest::mouseClick(path->backButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s));

    // Paused: the strip falls to its floor and then asks for no more paints.
    QTest::mouseClick(page->controls()->playButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !strip->animating(); }, 8s))
        << "still moving: " << strip->shown()[kBandOf1k];
    EXPECT_LT(strip->shown()[kBandOf1k], 0.01);
    const int paints = strip->repaintsAsked();
    InProcessProgram::waitUntil([] { return false; }, 1s);
    EXPECT_EQ(strip->repaintsAsked(), paints);
}

}  // namespace
}  // namespace torvelina::e2e
