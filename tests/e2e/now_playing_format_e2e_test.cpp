// The now-playing format in the running program: a 96 kHz 24-bit FLAC, a 16-bit WAV and a FLAC in
// a folder named "#1 Hits", written by ffmpeg and played in turn from the transport bar, are named
// by the side pane's signal path pane with the format each file holds.

#include "app/core/navigation/navigation_index.h"
#include "app/features/desktop/presentation/signal_path_pane.h"
#include "app/features/desktop/presentation/widgets/signal_path_elements.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include <cstdlib>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Writes three tones in different formats, saves them as a queue that plays on launch, then steps
// through them with clicks while polling the line the signal path pane displays. SetUp points the
// process at the test's home, and the library and queue are stored before program.start(), so the
// program finds them as it launches. generate() makes each file, source() reads the pane, and the
// test compares the two after each step.
class NowPlayingFormatTest : public EndToEndTest {
protected:
    void SetUp() override { pointThisProcessAtTheHome(); }

    QString generate(const QString& relative, const std::string& options) {
        const QString path = home.musicDir() + QLatin1Char('/') + relative;
        // Everything before the last slash: for "#1 Hits/hit.flac" this makes the "#1 Hits"
        // folder, which ffmpeg would not create by itself.
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        // Single quotes keep the space and the # of "#1 Hits" literal for the shell, so the path
        // must hold no single quote. The sine source has one channel; -ac 2 makes it stereo.
        const std::string command = "ffmpeg -v error -y -f lavfi -i 'sine=f=330:d=20' -ac 2 " + options + " '" +
                                    path.toStdString() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    QString source(const SignalPathPane* pane) const {
        // Looked up afresh on each call; while the stage is absent the empty string matches no
        // expected line, so the poll goes on.
        auto* stage = pane->findChild<SignalStage*>(QStringLiteral("signalStage_source"));
        return stage ? stage->value() : QString();
    }

    InProcessProgram program;
};

TEST_F(NowPlayingFormatTest, TheSignalPathNamesTheFormatOfEachFileAsItPlays) {
    // The samples are stored as 32-bit integers of which 24 bits are declared used, hence "24 bit"
    // below.
    const QString high = generate(QStringLiteral("high.flac"), "-ar 96000 -c:a flac -sample_fmt s32 -bits_per_raw_sample 24");
    const QString wav = generate(QStringLiteral("plain.wav"), "-ar 44100 -c:a pcm_s16le");
    const QString hit = generate(QStringLiteral("#1 Hits/hit.flac"), "-ar 48000 -c:a flac");
    data.addLibraryTrack(high, QStringLiteral("High"), 20);
    data.addLibraryTrack(wav, QStringLiteral("Plain"), 20);
    data.addLibraryTrack(hit, QStringLiteral("Hit"), 20);
    data.savePlayback({high, wav, hit}, 0, 0, /*playOnLaunch=*/true);
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1920, 1080);
    program.container().notifier(navigationIndexProvider).set(0);

    auto* tab = program.find<QAbstractButton>(QStringLiteral("sidePaneTab_signal"));
    ASSERT_TRUE(tab && InProcessProgram::waitUntil([&] { return tab->isVisible(); }, 10s));
    QTest::mouseClick(tab, Qt::LeftButton);
    auto* pane = program.find<SignalPathPane>(QStringLiteral("windowsSignalPathPane"));
    ASSERT_TRUE(pane && InProcessProgram::waitUntil([&] { return pane->isVisible(); }, 10s));

    const auto showsNow = [&](const QString& line) {
        EXPECT_TRUE(InProcessProgram::waitUntil([&] { return source(pane) == line; }, 30s))
            << "shown: " << source(pane).toStdString() << ", expected: " << line.toStdString();
    };
    showsNow(QStringLiteral("FLAC • 96 kHz • 24 bit • Stereo"));
    EXPECT_TRUE(pane->grab().save(screenshotDir() + QStringLiteral("/now_playing_format_flac96.png")));

    auto* next = program.find<QAbstractButton>(QStringLiteral("transportNext"));
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    showsNow(QStringLiteral("WAV • 44.1 kHz • 16 bit • Stereo"));

    QTest::mouseClick(next, Qt::LeftButton);
    showsNow(QStringLiteral("FLAC • 48 kHz • 16 bit • Stereo"));
    // The pane's line alone does not tell which file plays. The full path does, and it keeps the #
    // that a URL would take as the start of a fragment.
    const auto& player = program.container().read(playback::playerProvider);
    ASSERT_TRUE(player.currentTrack());
    EXPECT_EQ(player.currentTrack()->filePath, hit);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/now_playing_format_home.png")));
}

}  // namespace
}  // namespace torvelina::e2e
