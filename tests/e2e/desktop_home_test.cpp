// A new user plays music from the desktop home: a file on the command line is heard and the
// transport bar shows it with a moving position, a second start (with a path relative to its own
// folder) replaces the queue at once, a playlist with a relative entry plays its entries in order,
// a missing file on the command line is named in a message while the next file plays, and a song
// clicked in the library pane is heard.

#include "app/core/navigation/navigation_index.h"
#include "app/features/desktop/presentation/desktop_transport.h"
#include "app/features/desktop/presentation/library_pane.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_notice.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/desktop/presentation/transport/transport_time_readout.h"
#include "app/features/desktop/presentation/transport/transport_track_info.h"
#include "app/features/desktop/presentation/waveform_seek_bar.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kHomeRate = CapturedSoundDevice::kRateHz;

// How long a captured stretch of sound lasts: from its first loud frame to its last.
double soundSeconds(const std::vector<float>& stereo, std::size_t from, double thresholdDb) {
    const auto first = firstSoundFrame(stereo, thresholdDb, from);
    if (!first) return 0;
    const double threshold = std::pow(10.0, thresholdDb / 20);
    std::size_t last = *first;
    for (std::size_t frame = *first; frame < stereo.size() / 2; ++frame)
        if (std::abs(stereo[2 * frame]) > threshold || std::abs(stereo[2 * frame + 1]) > threshold)
            last = frame;
    return double(last - *first) / kHomeRate;
}

class DesktopHomeTest : public EndToEndTest {
protected:
    ShellPage* shell(InProcessProgram& program) {
        return program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    }
    void startInProcess(InProcessProgram& program) {
        pointThisProcessAtTheHome();
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        ASSERT_NE(program.root(), nullptr);
        ASSERT_NE(shell(program), nullptr);
    }
};

TEST_F(DesktopHomeTest, AFileOnTheCommandLineIsHeardWholeAndShownWithAMovingPosition) {
    const Chirp chirp{.startHz = 300.0, .slopeHzPerSecond = 200.0, .amplitude = 0.25, .seconds = 4.0};
    const QString song = chirpFile(QStringLiteral("Morning Chirp.flac"), chirp);
    InProcessProgram program({song});
    ASSERT_NO_FATAL_FAILURE(startInProcess(program));
    ShellPage* home = shell(program);

    ASSERT_TRUE(heardInProcess(kHomeRate, 60s));
    // The batch shows the player page; the library shows the transport bar whole.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return home->section() == DesktopSection::player; }, 10s));
    home->navigationPane()->button(DesktopSection::library)->click();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return home->section() == DesktopSection::library; }, 5s));
    DesktopTransport* bar = home->transport();
    EXPECT_TRUE(bar->trackInfo()->isVisible());
    EXPECT_EQ(bar->trackInfo()->titleText(), QStringLiteral("Morning Chirp"));
    // The file's own length, as the player reads it (a hair under 4 s reads 0:03).
    const QString length = bar->durationReadout()->text();
    EXPECT_TRUE(length == QStringLiteral("0:04") || length == QStringLiteral("0:03")) << length.toStdString();
    const QString before = bar->positionReadout()->text();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return bar->positionReadout()->text() != before; }, 5s))
        << "the position readout stays at " << before.toStdString();
    EXPECT_EQ(bar->seekBar()->config().sourcePath, song);

    // Heard from its beginning, at its level, for its whole length: the captured sound ends when
    // the file does (the device closes then, or carries silence).
    const std::size_t soundStart = *firstSoundFrame(device.samples());
    const std::size_t nearTheEnd = soundStart + std::size_t((chirp.seconds - 0.5) * kHomeRate);
    std::size_t lastFrames = 0;
    QElapsedTimer still;
    still.start();
    const bool ended = InProcessProgram::waitUntil(
        [&] {
            const std::size_t frames = device.frames();
            if (frames != lastFrames) {
                lastFrames = frames;
                still.restart();
            }
            const bool pastTheEnd = frames > soundStart + std::size_t((chirp.seconds + 1.0) * kHomeRate);
            return pastTheEnd || (frames > nearTheEnd && still.elapsed() > 1000);
        },
        30s);
    ASSERT_TRUE(ended) << "captured " << device.frames() << " frames, the sound began at " << soundStart;
    const auto samples = device.samples();
    const auto start = firstSoundFrame(samples);
    ASSERT_TRUE(start);
    EXPECT_NEAR(peakDbfs(samples, *start + kHomeRate / 20, kHomeRate / 2), -12.04, 0.5);
    const auto at = chirp.timeAt(samples, *start + kHomeRate / 100, kHomeRate / 10);
    ASSERT_TRUE(at);
    EXPECT_NEAR(*at, 0.01, 0.05);
    EXPECT_NEAR(soundSeconds(samples, *start, -40.0), chirp.seconds, 0.15);
}

TEST_F(DesktopHomeTest, ASecondStartWithARelativePathReplacesTheQueueAtOnce) {
    const Chirp first{.startHz = 200.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 12.0};
    const Chirp second{.startHz = 2500.0, .slopeHzPerSecond = 100.0, .amplitude = 0.5, .seconds = 6.0};
    const QString a = chirpFile(QStringLiteral("a.flac"), first);
    chirpFile(QStringLiteral("b.flac"), second);

    ProgramRun program(home, device);
    ASSERT_TRUE(program.start({a}));
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_TRUE(device.waitForSound(kHomeRate, 60s)) << program.diagnostics();

    // The second start runs in the music folder and names the file relative to it; the running
    // program's own working folder is elsewhere.
    const std::size_t handedOver = device.frames();
    EXPECT_EQ(program.startSecond({QStringLiteral("b.flac")}, 30s, home.musicDir()), 0);
    // The second process has handed the file over when it ends; how long it took to start is its
    // own affair (and long under a sanitizer on a busy machine), so the wait counts from there.
    const std::size_t delivered = device.frames();
    ASSERT_TRUE(device.waitForSound(kHomeRate / 4, 30s, -7.0, handedOver)) << program.diagnostics();
    const auto samples = device.samples();
    const auto start = firstSoundFrame(samples, -7.0, handedOver);
    ASSERT_TRUE(start);
    EXPECT_LT(double(std::max(*start, delivered) - delivered) / kHomeRate, 1.5)
        << "b.flac came late; the whole second start took " << double(*start - handedOver) / kHomeRate
        << " s";
    const auto at = second.timeAt(samples, *start + kHomeRate / 100, kHomeRate / 10);
    ASSERT_TRUE(at);
    EXPECT_LT(*at, 0.5);
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(10s));
}

TEST_F(DesktopHomeTest, APlaylistWithARelativeEntryPlaysItsEntriesInOrder) {
    const Chirp one{.startHz = 400.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 2.0};
    const Chirp two{.startHz = 3000.0, .slopeHzPerSecond = 100.0, .amplitude = 0.5, .seconds = 2.0};
    const QString first = chirpFile(QStringLiteral("one.flac"), one);
    QDir(home.musicDir()).mkdir(QStringLiteral("more"));
    chirpFile(QStringLiteral("more/two.flac"), two);
    const QString list = home.musicDir() + QStringLiteral("/mix.m3u");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:2,One\n" + first.toUtf8() + "\n#EXTINF:2,Two\nmore/two.flac\n");
    file.close();

    InProcessProgram program({list});
    ASSERT_NO_FATAL_FAILURE(startInProcess(program));
    ASSERT_TRUE(heardInProcess(kHomeRate / 2, 60s));
    const std::size_t firstStart = *firstSoundFrame(device.samples());
    ASSERT_TRUE(heardInProcess(kHomeRate / 4, 20s, -7.0, firstStart)) << "the second entry was not heard";
    const auto samples = device.samples();
    const auto at = one.timeAt(samples, firstStart + kHomeRate / 100, kHomeRate / 10);
    ASSERT_TRUE(at) << "the first entry did not play first";
    EXPECT_LT(*at, 0.3);
    const auto secondStart = firstSoundFrame(samples, -7.0, firstStart);
    ASSERT_TRUE(secondStart);
    EXPECT_GT(double(*secondStart - firstStart) / kHomeRate, 1.5);
    const auto secondAt = two.timeAt(samples, *secondStart + kHomeRate / 100, kHomeRate / 10);
    ASSERT_TRUE(secondAt);
    EXPECT_LT(*secondAt, 0.5);
    const auto& queue = program.container().read(playback::playerProvider).playlist();
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0].title, QStringLiteral("One"));
    EXPECT_EQ(queue[1].filePath, home.musicDir() + QStringLiteral("/more/two.flac"));
    EXPECT_EQ(queue[1].album, QStringLiteral("mix.m3u"));
}

TEST_F(DesktopHomeTest, AMissingFileIsNamedInAMessageAndTheNextFilePlays) {
    const Chirp chirp{.startHz = 500.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 5.0};
    const QString song = chirpFile(QStringLiteral("present.flac"), chirp);
    const QString missing = home.musicDir() + QStringLiteral("/absent.flac");
    InProcessProgram program({missing, song});
    ASSERT_NO_FATAL_FAILURE(startInProcess(program));
    ShellPage* home = shell(program);
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return home->notice() && home->notice()->isVisible(); }, 30s));
    EXPECT_EQ(home->notice()->text(), QStringLiteral("Some files were not played:\nabsent.flac (not found)"));
    ASSERT_TRUE(heardInProcess(kHomeRate / 2, 60s));
    const auto samples = device.samples();
    const auto start = firstSoundFrame(samples);
    ASSERT_TRUE(start);
    const auto at = chirp.timeAt(samples, *start + kHomeRate / 100, kHomeRate / 10);
    ASSERT_TRUE(at);
    EXPECT_LT(*at, 0.3);
    const auto& queue = program.container().read(playback::playerProvider).playlist();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue[0].id, song);
}

TEST_F(DesktopHomeTest, ATrackClickedInTheLibraryPaneIsHeard) {
    // Two songs of one album in the music folder, which the first start scans in.
    const Chirp opening{.startHz = 300.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 6.0};
    const Chirp closing{.startHz = 900.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 6.0};
    chirpFile(QStringLiteral("01 opening.flac"), opening);
    const QString song = chirpFile(QStringLiteral("02 closing.flac"), closing);
    InProcessProgram program;
    ASSERT_NO_FATAL_FAILURE(startInProcess(program));
    program.window().resize(1600, 900);
    ShellPage* home = shell(program);
    home->navigationPane()->button(DesktopSection::library)->click();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return home->section() == DesktopSection::library; }, 5s));
    auto* pane = program.find<LibraryPane>(QStringLiteral("windowsLibraryPane"));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return pane->isVisible() && !pane->rows().isEmpty(); }, 60s));
    ASSERT_EQ(pane->rows().size(), 1);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->rowRect(0).center());
    ASSERT_EQ(pane->rows().size(), 3);
    const auto at = std::find_if(pane->rows().begin(), pane->rows().end(), [&](const LibraryPaneRow& row) {
        const playback::Track* t = pane->rowTrack(&row - pane->rows().constData());
        return t && t->filePath == song;
    });
    ASSERT_NE(at, pane->rows().end());
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                      pane->rowRect(at - pane->rows().begin()).center());

    ASSERT_TRUE(heardInProcess(kHomeRate / 2, 60s));
    const auto samples = device.samples();
    const auto start = firstSoundFrame(samples);
    ASSERT_TRUE(start);
    const auto heardAt = closing.timeAt(samples, *start + kHomeRate / 100, kHomeRate / 10);
    ASSERT_TRUE(heardAt) << "the clicked song was not the one heard";
    EXPECT_LT(*heardAt, 0.3);
    const playback::PlayerState& state = program.container().read(playback::playerProvider);
    ASSERT_EQ(state.playlist().size(), 2);  // the whole album, from the clicked song
    EXPECT_EQ(state.currentIndex(), 1);
}

}  // namespace
}  // namespace torvelina::e2e
