// Pictures of the desktop home for a person to look at, taken from the running program with a
// library track playing: at 1920 × 1080 (navigation with labels, side pane, whole transport bar)
// and at 1000 × 700 (compact navigation, no side pane), and at the first window size, 960 × 640,
// whose bottom edge under the transport bar carries no light line. Saved where TORVELINA_E2E_SCREENSHOTS
// says, else under <build>/screenshots; run under Xvfb with QT_QPA_PLATFORM=xcb for the real font
// rendering.

#include "app/core/navigation/navigation_index.h"
#include "app/features/desktop/presentation/desktop_transport.h"
#include "app/features/desktop/presentation/library_pane.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/desktop/presentation/waveform_seek_bar.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "platform/state/async_tasks.h"

#include <QDir>

#include <algorithm>
#include <QImage>

#include <cstdlib>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class DesktopScreenshotsTest : public EndToEndTest {};

TEST_F(DesktopScreenshotsTest, TheHomeAtFullHdAndInACompactWindow) {
    // A piece with a shape: swelling phrases over a steady pulse, 3:07 long.
    const QString song = home.musicDir() + QStringLiteral("/golden_hour.flac");
    ASSERT_TRUE(
        run("ffmpeg -y -f lavfi -i \"aevalsrc='(0.55*sin(2*PI*220*t)+0.25*sin(2*PI*330*t))"
            "*(0.25+0.75*abs(sin(0.21*t)))*(0.7+0.3*abs(sin(3.1*t)))':s=48000:d=187\" -ac 2 '" +
            song.toStdString() + "'"));
    const QString cover = home.musicDir() + QStringLiteral("/cover.jpg");
    ASSERT_TRUE(run("ffmpeg -y -f lavfi -i mandelbrot=s=480x480:end_pts=1 -frames:v 1 '" +
                    cover.toStdString() + "'"));
    library::TrackModel record;
    record.id = song;
    record.title = QStringLiteral("Golden Hour");
    record.artist = QStringLiteral("Aurelia Quartet");
    record.album = QStringLiteral("Night Lights");
    record.filePath = song;
    record.durationInSeconds = 187;
    record.albumArtPath = cover;
    data.addLibraryTrack(record);

    InProcessProgram program({song});
    pointThisProcessAtTheHome();
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    ProviderContainer& c = program.container();
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).isPlaying(); }, 60s));
    startDetached(c.notifier(playback::playerProvider).seekTo(71s), "seeking for the picture");
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).position() > 72s; }, 20s));
    c.notifier(navigationIndexProvider).set(0);

    QImage last;
    const auto shoot = [&](QSize size, const QString& name) {
        program.window().resize(size);
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] {
                auto* bar = shell->transport()->seekBar();
                return shell->width() == size.width() && bar->waveformLoad() &&
                       bar->waveformLoad()->finished();
            },
            30s));
        InProcessProgram::waitUntil([] { return false; }, 300ms);
        const QImage image = program.screenshot();
        last = image;
        EXPECT_EQ(image.size(), size);
        EXPECT_TRUE(image.save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    // The playing album open in the library pane.
    auto* pane = program.find<LibraryPane>(QStringLiteral("windowsLibraryPane"));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !pane->rows().isEmpty(); }, 30s));
    pane->activateRow(0);
    shoot(QSize(1920, 1080), QStringLiteral("desktop_home_1920x1080"));
    EXPECT_TRUE(shell->sidePane()->isVisible());
    shoot(QSize(1000, 700), QStringLiteral("desktop_home_1000x700"));
    EXPECT_EQ(shell->navigationPane()->width(), 72);
    EXPECT_TRUE(shell->transport()->seekBar()->waveformLoad()->result()) << "the waveform did not load";

    // The first window size: the bottom rows are as dark as the transport bar above them.
    shoot(QSize(960, 640), QStringLiteral("desktop_home_960x640"));
    const auto lightest = [&](int y) {
        int most = 0;
        for (int x = 0; x < last.width(); ++x) most = std::max(most, qGray(last.pixel(x, y)));
        return most;
    };
    const int bar = lightest(last.height() - 8);
    for (int y = last.height() - 3; y < last.height(); ++y)
        EXPECT_LE(lightest(y), bar + 8) << "a light line at row " << y;
}

}  // namespace
}  // namespace torvelina::e2e
