// The signal path pane in the running program: opened from the side pane's tab as a user opens
// it, it names the playing FLAC's format and the output device the sound goes to (ALSA's default,
// captured to a file here, described by the configuration as a user's sound server would be).
// Pictures of the pane idle and playing are kept beside the desktop home's.

#include "app/core/navigation/navigation_index.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/desktop/presentation/signal_path_pane.h"
#include "app/features/desktop/presentation/widgets/signal_path_elements.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

const QString kOutputName = QStringLiteral("E2E Captured Output");

class SignalPathPaneTest : public EndToEndTest {
protected:
    void SetUp() override {
        // The captured default again, now with the description a configuration gives it.
        QFile config(home.workDir() + QStringLiteral("/named-default.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(
            QStringLiteral("pcm.!default {\n  type plug\n"
                           "  slave { pcm \"torvelina_e2e_file\"; format FLOAT_LE; rate %1; channels 2 }\n"
                           "  hint { show on; description \"%2\" }\n}\n")
                .arg(kRate)
                .arg(kOutputName)
                .toUtf8());
        config.close();
        pointThisProcessAtTheHome();
        qputenv("ALSA_CONFIG_PATH", (device.alsaConfigPath() + ":" + config.fileName()).toLocal8Bit());
    }

    // Opens the signal tab with a click and hands back its pane.
    SignalPathPane* openSignalTab() {
        // The side pane stands beside the library on a wide window.
        program.window().resize(1920, 1080);
        program.container().notifier(navigationIndexProvider).set(0);
        auto* tab = program.find<QAbstractButton>(QStringLiteral("sidePaneTab_signal"));
        if (!tab || !InProcessProgram::waitUntil([&] { return tab->isVisible(); }, 10s)) {
            ADD_FAILURE() << "the signal tab is not on screen";
            return nullptr;
        }
        QTest::mouseClick(tab, Qt::LeftButton);
        auto* pane = program.find<SignalPathPane>(QStringLiteral("windowsSignalPathPane"));
        InProcessProgram::waitUntil([&] { return pane && pane->isVisible(); }, 10s);
        if (!pane || !pane->isVisible()) ADD_FAILURE() << "pane " << (pane ? "hidden" : "missing");
        return pane && pane->isVisible() ? pane : nullptr;
    }

    static QString stage(const SignalPathPane* pane, const char* name) {
        auto* s = pane->findChild<SignalStage*>(QStringLiteral("signalStage_") + QLatin1String(name));
        return s ? s->value() : QString();
    }

    void keepPictures(SignalPathPane* pane, const QString& name) {
        InProcessProgram::waitUntil([] { return false; }, 300ms);
        EXPECT_TRUE(pane->grab().save(screenshotDir() + QStringLiteral("/signal_path_") + name +
                                      QStringLiteral(".png")));
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/signal_path_home_") + name +
                                              QStringLiteral(".png")));
    }

    InProcessProgram program;
};

TEST_F(SignalPathPaneTest, IdleThePaneShowsNoSourceGoingToTheNamedDefaultOutput) {
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    SignalPathPane* pane = openSignalTab();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return stage(pane, "output") == QStringLiteral("SYSTEM SHARED | ") + kOutputName; }, 20s))
        << stage(pane, "output").toStdString();
    EXPECT_EQ(stage(pane, "source"), QStringLiteral("NO SOURCE"));
    EXPECT_EQ(stage(pane, "decoder"), QStringLiteral("IDLE"));
    keepPictures(pane, QStringLiteral("idle"));
}

TEST_F(SignalPathPaneTest, APlayingFlacIsNamedByItsFormatAndTheOutputDeviceItReaches) {
    const QString song = chirpFile(QStringLiteral("signal.flac"), Chirp{});
    data.addLibraryTrack(song, QStringLiteral("Signal"), 12);
    data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    const auto& player = program.container().read(playback::playerProvider);
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return player.isPlaying() && player.position() > 500ms; }, 30s));
    ASSERT_TRUE(heardInProcess(std::size_t(kRate) / 4, 10s)) << "the FLAC is heard on the default device";

    SignalPathPane* pane = openSignalTab();
    ASSERT_NE(pane, nullptr);
    const QString format = QStringLiteral("FLAC • 48 kHz • 16 bit • Stereo");
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return stage(pane, "source") == format; }, 20s))
        << stage(pane, "source").toStdString();
    EXPECT_TRUE(stage(pane, "output").endsWith(QStringLiteral(" | ") + kOutputName))
        << stage(pane, "output").toStdString();
    const QString decoder = stage(pane, "decoder");
    EXPECT_TRUE(decoder == QStringLiteral("TORVELINA") || decoder == QStringLiteral("MPV"))
        << decoder.toStdString();
    auto* playback = pane->findChild<SignalStatusLine*>(QStringLiteral("signalStatus_Playback"));
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback->row().value, QStringLiteral("ACTIVE"));
    EXPECT_EQ(playback->row().tone, SignalTone::ok);
    keepPictures(pane, QStringLiteral("playing"));
}

}  // namespace
}  // namespace torvelina::e2e
