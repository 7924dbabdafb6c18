// Choosing the output device in the running program: with two fake cards in ALSA's
// configuration (one plays into the captured device, the other into a file of its own), the
// settings page lists both by name, and after the second card is chosen the next track's sound
// reaches that card's file.

#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/output/presentation/providers/bit_perfect_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstring>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Runs the program against two ALSA devices defined in a configuration written here, switches from
// one to the other through the settings page, and judges the result by the sound each received.
// SetUp stores a two-track queue that plays on launch and puts both devices into the environment
// before the test starts the program. The first device feeds the captured one, read through the
// fixture's device; the second writes raw samples to cardTwoFile, which cardTwoFrames() and
// loudestOnCardTwo() measure. The default device has to be heard first, so that the later sound on
// the second shows a real change.
class OutputDeviceChoiceTest : public EndToEndTest {
protected:
    void SetUp() override {
        first = chirpFile(QStringLiteral("first.flac"), chirp);
        second = chirpFile(QStringLiteral("second.flac"), chirp);
        data.addLibraryTrack(first, QStringLiteral("First"), int(chirp.seconds));
        data.addLibraryTrack(second, QStringLiteral("Second"), int(chirp.seconds));
        data.savePlayback({first, second}, 0, 0, /*playOnLaunch=*/true);
        cardTwoFile = home.workDir() + QStringLiteral("/card-two.raw");
        QFile config(home.workDir() + QStringLiteral("/cards.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The first arg() fills both %1 with the rate and the second fills %2 with the file. Each
        // plug converts whatever it is given to 32-bit float stereo at kRate, and the file plugin
        // writes it without a header; the two readers below depend on that layout. The null slave
        // has no clock, so it never holds the writer back to playing speed.
        config.write(QStringLiteral(
                         "pcm.torvelina_card_one {\n  type plug\n"
                         "  slave { pcm \"torvelina_e2e_file\"; format FLOAT_LE; rate %1; channels 2 }\n"
                         "  hint { show on; description \"First Fake Card\" }\n}\n"
                         "pcm.torvelina_card_two_file {\n  type file\n  slave.pcm \"null\"\n"
                         "  file \"%2\"\n  format \"raw\"\n}\n"
                         "pcm.torvelina_card_two {\n  type plug\n"
                         "  slave { pcm \"torvelina_card_two_file\"; format FLOAT_LE; rate %1; channels 2 }\n"
                         "  hint { show on; description \"Second Fake Card\" }\n}\n")
                         .arg(kRate)
                         .arg(cardTwoFile)
                         .toUtf8());
        config.close();
        pointThisProcessAtTheHome();
        // ALSA loads the files of this colon-separated list in order, so the cards add to the
        // captured device's configuration, where card one's slave comes from. It must be set
        // before the program first uses ALSA.
        qputenv("ALSA_CONFIG_PATH", (device.alsaConfigPath() + ":" + config.fileName()).toLocal8Bit());
    }

    std::size_t cardTwoFrames() const {
        // A frame is two 4-byte floats, so 800 bytes count as 100 frames. A file not created yet
        // has size 0.
        return std::size_t(QFileInfo(cardTwoFile).size()) / (2 * sizeof(float));
    }
    // The loudest sample the second card's file holds (32-bit float stereo).
    float loudestOnCardTwo() const {
        QFile file(cardTwoFile);
        if (!file.open(QIODevice::ReadOnly)) return 0.0f;
        const QByteArray bytes = file.readAll();
        float loudest = 0.0f;
        // The file may still be growing while it is read: a last sample cut short, such as 2 bytes
        // after 4000, is left out.
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
            float sample = 0.0f;
            std::memcpy(&sample, bytes.constData() + i, sizeof sample);
            if (std::isfinite(sample)) loudest = std::max(loudest, std::fabs(sample));
        }
        return loudest;
    }

    const Chirp chirp{};
    QString first;
    QString second;
    QString cardTwoFile;
    InProcessProgram program;
};

TEST_F(OutputDeviceChoiceTest, ChoosingTheSecondCardSendsTheNextTrackThere) {
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ASSERT_NE(program.root(), nullptr);
    ProviderContainer& c = program.container();
    // The polls and the final checks read through this one reference, so it has to keep naming the
    // live player state.
    const auto& playing = c.read(playback::playerProvider);
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return playing.isPlaying() && playing.position() > 1000ms; }, 30s));
    ASSERT_TRUE(heardInProcess(std::size_t(kRate) / 2, 10s)) << "the first track plays to the default device";

    // The settings page, opened from the navigation pane as a user opens it.
    auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    auto* settingsButton = shell->findChild<QAbstractButton*>(QStringLiteral("navSettings"));
    ASSERT_NE(settingsButton, nullptr);
    settingsButton->click();
    QWidget* page = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return (page = program.find<QWidget>(QStringLiteral("page_settings"))) && page->isVisible(); },
        10s));
    ASSERT_NE(page->findChild<QWidget*>(QStringLiteral("bitPerfectSection")), nullptr);
    auto* tile = page->findChild<SettingsTile*>(QStringLiteral("outputDeviceTile"));
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    QWidget* picker = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return (picker = program.find<QWidget>(QStringLiteral("devicePicker"))) != nullptr; }, 20s));
    QStringList names;
    QPushButton* cardTwo = nullptr;
    for (QPushButton* row : picker->findChildren<QPushButton*>(QStringLiteral("deviceRow"))) {
        names << row->findChild<QLabel*>(QStringLiteral("deviceRowName"))->text();
        // The row is picked by its ALSA device name, which is also what the provider stores; the
        // visible name comes from the hint's description.
        if (row->property("deviceId").toString() == QStringLiteral("torvelina_card_two")) cardTwo = row;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("First Fake Card"))) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Second Fake Card"))) << names.join(", ").toStdString();
    ASSERT_NE(cardTwo, nullptr);
    // Taken before the click, because the click may delete the picker; the pointer then turns null
    // instead of dangling.
    const QPointer<QWidget> openPicker(picker);
    QTest::mouseClick(cardTwo, Qt::LeftButton);
    // Drops what the first card has played so far, so that the last check of the test judges only
    // sound captured after the choice.
    device.clear();
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return c.read(bitPerfectProvider).deviceId == QStringLiteral("torvelina_card_two"); }, 5s));
    EXPECT_TRUE(openPicker.isNull() || !openPicker->isVisible()) << "a row closes the picker";
    EXPECT_TRUE(tile->subtitle().startsWith(QStringLiteral("Second Fake Card")))
        << tile->subtitle().toStdString();

    // The fake card takes sound as fast as it comes: the rest of the first track and then the
    // whole next one land in its file within moments.
    const double firstRemainingSeconds = chirp.seconds - 1.0;
    // At least one second of the first track had played before the switch. For a 10-second chirp
    // at most 9 seconds remain, and the wait asks for more than 9 + 5 = 14 seconds of frames, so
    // over 5 of them must come from the second track.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return cardTwoFrames() > std::size_t((firstRemainingSeconds + chirp.seconds / 2) * kRate); },
        30s))
        << "the next track is heard on the second card: " << cardTwoFrames() << " frames";
    // Silence also makes the file grow, so the frame count alone proves no sound; 0.2 of full
    // scale is about -14 dBFS.
    EXPECT_GT(loudestOnCardTwo(), 0.2f);
    ASSERT_TRUE(playing.currentTrack());
    EXPECT_EQ(playing.currentTrack()->id, second);
    // A zero timeout checks what is already captured instead of waiting for more.
    EXPECT_FALSE(device.waitForSound(std::size_t(kRate) / 10, 0ms)) << "nothing more on the first card";
}

}  // namespace
}  // namespace torvelina::e2e
