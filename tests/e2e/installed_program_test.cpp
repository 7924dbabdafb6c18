// The program installed with `cmake --install` into a temporary prefix: everything it needs lies
// under the prefix, its desktop entry is valid, and started from there it finds its fonts and its
// assets beside itself and plays the saved queue; the shipped station catalogs (empty: stations come
// from the directory and the user) and the offline index read cleanly, and the assets override
// puts the program on fixture catalogs.

#include "e2e/support/e2e_fixture.h"
#include "e2e/support/program_run.h"
#include "app/features/radio/data/bundled_radio_catalog.h"
#include "app/features/radio/data/offline_radio_index.h"
#include "app/features/radio/data/ru_genre_synonyms.h"
#include "tests/support/build_folders.h"
#include "tests/support/radio_fixture_assets.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Runs a command to its end; its exit code (-1 when it did not run) and its output.
int runInstalledStep(const QString& program, const QStringList& arguments, QString* output) {
    // A result of 0 needs a process that started, ended in time and exited normally; callers
    // compare with 0, so a timeout and a crash both count as failures.
    QProcess process;
    // Error output is merged into standard output, so a failing command's own message reaches the
    // assertion that prints `output`.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is five minutes in milliseconds. On a timeout or a failed start, `output` keeps
    // whatever it held before the call.
    if (!process.waitForFinished(300000)) return -1;
    if (output) *output = QString::fromUtf8(process.readAll());
    // After a crash the exit code has no meaning, so the exit status is checked first.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The helpers read an assets folder inside the test process, not through the running program. A
// failed ASSERT in one returns from that helper only, and the calling test goes on.
class InstalledProgramTest : public EndToEndTest {
protected:
    // The shipped catalogs are read and give no station but valid ones (they ship empty); the
    // offline index unpacks; the synonym map is read.
    static void expectShippedRadioSources(const QString& assetsDir) {
        AssetBundle assets(assetsDir);
        radio::BundledRadioCatalog catalog(assets);
        // The loaders share one signature, so pointers to member functions let the same checks run
        // on each of them.
        for (auto load : {&radio::BundledRadioCatalog::loadWorld, &radio::BundledRadioCatalog::loadRussia,
                          &radio::BundledRadioCatalog::loadHiRes}) {
            const auto stations = testing_support::runTask((catalog.*load)());
            ASSERT_TRUE(stations.ok()) << stations.errorMessage();
            // An empty catalog passes here, because the loop body never runs.
            for (const radio::RadioStation& station : stations.value())
                EXPECT_TRUE(station.hasValidStream()) << station.id.toStdString();
        }
        // The packed file is opened and decoded directly, so a missing file and a damaged one fail
        // at different assertions.
        QFile index(assets.filePath(QString::fromLatin1(radio::OfflineRadioIndex::kAssetPath)));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly)) << index.fileName().toStdString();
        const auto rows = radio::decodeAndFoldOfflineIndex(index.readAll());
        ASSERT_TRUE(rows.ok()) << rows.errorMessage();
        // There must be one folded entry for each row, so the two lists have to be equally long.
        EXPECT_EQ(rows.value().rows.size(), rows.value().folded.size());
        radio::RuGenreSynonyms synonyms(assets);
        EXPECT_FALSE(testing_support::runTask(synonyms.expand(QStringLiteral("джаз"))).isEmpty());
    }

    // Fixture assets named by the override give stations, artist stations among them, and index rows.
    static void expectFixtureRadioSources(const QString& assetsDir) {
        AssetBundle assets(assetsDir);
        radio::BundledRadioCatalog catalog(assets);
        for (auto load : {&radio::BundledRadioCatalog::loadWorld, &radio::BundledRadioCatalog::loadRussia}) {
            const auto stations = testing_support::runTask((catalog.*load)());
            ASSERT_TRUE(stations.ok()) << stations.errorMessage();
            // `any_of` is false for an empty list, so this also demands that the catalog has
            // stations at all.
            EXPECT_TRUE(std::any_of(stations.value().begin(), stations.value().end(),
                                    [](const radio::RadioStation& s) { return s.isArtistStation; }));
        }
        EXPECT_FALSE(testing_support::runTask(catalog.loadHiRes()).value().isEmpty());
        radio::OfflineRadioIndex index(assets);
        EXPECT_FALSE(testing_support::runTask(index.search(QStringLiteral("jazz"))).isEmpty());
    }
};

// Installs once, then starts the installed program twice on the same home and device: first on its
// own assets, with sound expected, then on the fixture assets, where only the reported folder and
// the catalogs' content are checked.
TEST_F(InstalledProgramTest, TheInstalledProgramFindsItsFontsBesideItselfAndPlays) {
    const QString prefix = home.workDir() + QStringLiteral("/prefix");
    QString output;
    // `cmake --install` copies what is already built and does not build it, so the build folder
    // must be up to date. Everything below needs the prefix, hence an ASSERT.
    ASSERT_EQ(
        runInstalledStep(QStringLiteral("cmake"),
                         {QStringLiteral("--install"), QString::fromStdString(testing_support::buildFolder()),
                          QStringLiteral("--prefix"), prefix},
                         &output),
        0)
        << output.toStdString();
    const QString folder = prefix + QStringLiteral("/lib/torvelina-audio");
    // EXPECT rather than ASSERT lets one run report every file that is absent.
    for (const QString& installed :
         {prefix + "/bin/torvelina_audio", folder + "/torvelina_audio", folder + "/app.so",
          folder + "/fonts/@fontsource/cinzel/files/cinzel-latin-400-normal.woff",
          folder + "/fonts/@fontsource/montserrat/files/montserrat-cyrillic-600-normal.woff",
          folder + "/assets/radio/rb_offline_index.jsonl.gz", folder + "/assets/radio/ru_genre_map.json",
          prefix + "/share/applications/torvelina-audio.desktop",
          prefix + "/share/icons/hicolor/scalable/apps/torvelina-audio.svg"})
        EXPECT_TRUE(QFileInfo::exists(installed)) << installed.toStdString();
    // The validator is an optional tool: where it is not on the PATH, the desktop entry is only
    // checked for existence.
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        EXPECT_EQ(runInstalledStep(QStringLiteral("desktop-file-validate"),
                                   {prefix + "/share/applications/torvelina-audio.desktop"}, &output),
                  0)
            << output.toStdString();
    }

    const Chirp chirp{};
    const QString song = chirpFile(QStringLiteral("chirp.flac"), chirp);
    data.addLibraryTrack(song, QStringLiteral("Chirp"), int(chirp.seconds));
    // The test clicks nothing, so the saved queue with `playOnLaunch` is what makes the program
    // sound by itself. It has to be stored before the start.
    data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
    ProgramRun program(home, device, prefix + QStringLiteral("/bin/torvelina_audio"));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    // Half a second of sound is enough, since `kRate / 2` frames last 0.5 s at any rate.
    EXPECT_TRUE(device.waitForSound(std::size_t(kRate) / 2, 60s)) << "nothing heard\n"
                                                                  << program.diagnostics();
    // `canonicalPath` resolves symbolic links, so the program has to print the resolved folder for
    // this text to match.
    const QString fonts = QStringLiteral("Fonts: Cinzel, Montserrat from ") + QDir(folder).canonicalPath() +
                          QStringLiteral("/fonts/@fontsource");
    EXPECT_TRUE(program.output().contains(fonts)) << program.diagnostics();
    const QString assets = QDir(folder).canonicalPath() + QStringLiteral("/assets");
    EXPECT_TRUE(program.output().contains(QStringLiteral("Assets: from ") + assets)) << program.diagnostics();
    // The helper gets the same path that was just looked for in the output, which ties the
    // catalogs it checks to the folder the program uses.
    expectShippedRadioSources(assets);
    program.requestExit();
    // The first run must be over before the second starts, as both use the same home and device.
    ASSERT_TRUE(program.waitForExit(30s)) << program.diagnostics();

    const QString fixture = home.workDir() + QStringLiteral("/fixture-assets");
    ASSERT_TRUE(testing_support::writeRadioFixtureAssets(fixture));
    ProgramRun onFixture(home, device, prefix + QStringLiteral("/bin/torvelina_audio"));
    // A process receives its environment when it is launched, so the variable is set before
    // `start()`.
    onFixture.setVariable(QString::fromLatin1(AssetBundle::kOverrideVariable), fixture);
    ASSERT_TRUE(onFixture.start());
    ASSERT_TRUE(onFixture.waitUntilReady()) << onFixture.diagnostics();
    // `absolutePath` leaves symbolic links as they are, unlike the resolved paths expected of the
    // first run.
    EXPECT_TRUE(onFixture.output().contains(QStringLiteral("Assets: from ") + QDir(fixture).absolutePath() +
                                            QStringLiteral(" (named by TORVELINA_ASSETS_DIR)")))
        << onFixture.diagnostics();
    expectFixtureRadioSources(fixture);
}

}  // namespace
}  // namespace torvelina::e2e
