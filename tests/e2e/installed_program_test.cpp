// The program installed with `cmake --install` into a temporary prefix: everything it needs lies
// under the prefix, its desktop entry is valid, and started from there it finds its fonts and its
// assets beside itself and plays the saved queue; every shipped station catalog gives stations and
// the offline index unpacks.

#include "e2e/support/e2e_fixture.h"
#include "e2e/support/program_run.h"
#include "app/features/radio/data/bundled_radio_catalog.h"
#include "app/features/radio/data/offline_radio_index.h"
#include "app/features/radio/data/ru_genre_synonyms.h"
#include "tests/support/build_folders.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Runs a command to its end; its exit code (-1 when it did not run) and its output.
int runInstalledStep(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000)) return -1;
    if (output) *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class InstalledProgramTest : public EndToEndTest {
protected:
    // Each installed catalog gives valid stations, artist stations among them; the index unpacks
    // and finds its rows; the synonym map is read.
    static void expectShippedRadioSources(const QString& assetsDir) {
        AssetBundle assets(assetsDir);
        radio::BundledRadioCatalog catalog(assets);
        for (auto load : {&radio::BundledRadioCatalog::loadWorld, &radio::BundledRadioCatalog::loadRussia,
                          &radio::BundledRadioCatalog::loadHiRes}) {
            const auto stations = testing_support::runTask((catalog.*load)());
            ASSERT_TRUE(stations.ok()) << stations.errorMessage();
            ASSERT_FALSE(stations.value().isEmpty());
            for (const radio::RadioStation& station : stations.value())
                EXPECT_TRUE(station.hasValidStream()) << station.id.toStdString();
        }
        for (auto load : {&radio::BundledRadioCatalog::loadWorld, &radio::BundledRadioCatalog::loadRussia}) {
            const auto stations = testing_support::runTask((catalog.*load)()).value();
            EXPECT_TRUE(std::any_of(stations.begin(), stations.end(),
                                    [](const radio::RadioStation& s) { return s.isArtistStation; }));
        }
        radio::OfflineRadioIndex index(assets);
        EXPECT_FALSE(testing_support::runTask(index.search(QStringLiteral("jazz"))).isEmpty());
        radio::RuGenreSynonyms synonyms(assets);
        EXPECT_FALSE(testing_support::runTask(synonyms.expand(QStringLiteral("джаз"))).isEmpty());
    }
};

TEST_F(InstalledProgramTest, TheInstalledProgramFindsItsFontsBesideItselfAndPlays) {
    const QString prefix = home.workDir() + QStringLiteral("/prefix");
    QString output;
    ASSERT_EQ(
        runInstalledStep(QStringLiteral("cmake"),
                         {QStringLiteral("--install"), QString::fromStdString(testing_support::buildFolder()),
                          QStringLiteral("--prefix"), prefix},
                         &output),
        0)
        << output.toStdString();
    const QString folder = prefix + QStringLiteral("/lib/torvelina-audio");
    for (const QString& installed :
         {prefix + "/bin/torvelina_audio", folder + "/torvelina_audio", folder + "/app.so",
          folder + "/fonts/@fontsource/cinzel/files/cinzel-latin-400-normal.woff",
          folder + "/fonts/@fontsource/montserrat/files/montserrat-cyrillic-600-normal.woff",
          folder + "/assets/radio/rb_offline_index.jsonl.gz", folder + "/assets/radio/ru_genre_map.json",
          prefix + "/share/applications/torvelina-audio.desktop",
          prefix + "/share/icons/hicolor/scalable/apps/torvelina-audio.svg"})
        EXPECT_TRUE(QFileInfo::exists(installed)) << installed.toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        EXPECT_EQ(runInstalledStep(QStringLiteral("desktop-file-validate"),
                                   {prefix + "/share/applications/torvelina-audio.desktop"}, &output),
                  0)
            << output.toStdString();
    }

    const Chirp chirp{};
    const QString song = chirpFile(QStringLiteral("chirp.flac"), chirp);
    data.addLibraryTrack(song, QStringLiteral("Chirp"), int(chirp.seconds));
    data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
    ProgramRun program(home, device, prefix + QStringLiteral("/bin/torvelina_audio"));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    EXPECT_TRUE(device.waitForSound(std::size_t(kRate) / 2, 60s)) << "nothing heard\n"
                                                                  << program.diagnostics();
    const QString fonts = QStringLiteral("Fonts: Cinzel, Montserrat from ") + QDir(folder).canonicalPath() +
                          QStringLiteral("/fonts/@fontsource");
    EXPECT_TRUE(program.output().contains(fonts)) << program.diagnostics();
    const QString assets = QDir(folder).canonicalPath() + QStringLiteral("/assets");
    EXPECT_TRUE(program.output().contains(QStringLiteral("Assets: from ") + assets)) << program.diagnostics();
    expectShippedRadioSources(assets);
}

}  // namespace
}  // namespace torvelina::e2e
