// The radio in the running program, offline from the world: the station directory's port is
// closed and the catalogs are fixture assets. The desktop radio pane lists the hi-res catalog and,
// in Russia, the pinned station first with no error; a favourite stored at a loopback station is
// listed under "Mine", plays on a click (heard on the captured device, named in the transport) and
// is kept as the last station, which plays again at the next start when play-on-launch is on. The
// World list refreshed from loopback mirrors is kept and shown at the next start without them.

#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/data/radio_directory_mirrors.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/radio_pane.h"
#include "app/features/radio/presentation/widgets/radio_station_row.h"
#include "app/shared/widgets/labelled_button.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/radio_e2e_fixture.h"
#include "tests/support/radio_fixture_assets.h"
#include "tests/support/scripted_http_server.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// Adds the steps these tests share: a ready-made custom station, the way through the window to the
// radio pane, and a reading of the names it shows. The tests compare names and not widgets, so an
// expectation stays valid while the pane rebuilds its rows.
class RadioStateEndToEndTest : public RadioEndToEndTest {
protected:
    // The station is fully determined by the server's base address. Its fixed id comes back as the
    // track id "radio_custom_loopback" while it plays, and its name is what the row and the
    // transport title are compared with.
    static radio::RadioStation loopbackStation(const QString& base) {
        radio::RadioStation station;
        station.id = QStringLiteral("custom_loopback");
        station.name = QStringLiteral("Loopback Tone FM");
        station.streamUrl = base + QStringLiteral("/live");
        station.isCustom = true;
        return station;
    }
    // The side pane stands beside the player on a wide window.
    RadioPane* openRadioPane(InProcessProgram& program) {
        program.window().resize(1920, 1080);
        auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
        auto* side = program.find<SidePane>(QStringLiteral("windowsSidePane"));
        if (!shell || !side) return nullptr;
        // The player section is opened before the tab is clicked, because the side pane stands
        // beside the player.
        shell->navigationPane()->button(DesktopSection::player)->click();
        side->tabButton(SidePaneTab::radio)->click();
        RadioPane* pane = nullptr;
        // The pane is looked up again on each poll, since it may not exist until its tab has been
        // opened. The pointer returned is the one from the last look, and it is null if no pane
        // was found in time.
        InProcessProgram::waitUntil([&] {
            pane = program.find<RadioPane>(QStringLiteral("sidePane_radio"));
            return pane && pane->isVisible();
        }, 10s);
        return pane;
    }
    // Rows that are not visible are skipped and the pane's own order is kept, so the front of the
    // list is the first station shown.
    static QStringList rowNames(const RadioPane& pane) {
        QStringList names;
        for (auto* row : pane.rows())
            if (row->isVisible()) names << row->inputs().station.name;
        return names;
    }
};

TEST_F(RadioStateEndToEndTest, OfflineThePaneListsTheHiResCatalogAndRussiaWithItsPinnedStationFirst) {
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    RadioPane* pane = openRadioPane(program);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return rowNames(*pane).contains(QStringLiteral("Example Hi-Res FLAC")); }, 10s))
        << rowNames(*pane).join(", ").toStdString();
    QTest::mouseClick(pane->chip(RadioPaneChip::russia), Qt::LeftButton);
    const auto& radio = program.container().notifier(radio::radioProvider);
    // Waiting for the mode alone could end while the list is still loading. Both conditions must
    // hold before the names are read, as they are read only once.
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return radio.state().mode == radio::RadioMode::russia && !radio.state().isLoading; }, 20s));
    const QStringList names = rowNames(*pane);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.front(), QString::fromUtf8("Радио Геленджик 95.7 FM")) << names.join(", ").toStdString();
    // Exactly one match: a pinned station that was also listed further down would give 2 here.
    EXPECT_EQ(names.count(QString::fromUtf8("Радио Геленджик 95.7 FM")), 1);
    EXPECT_FALSE(radio.state().errorMessage.has_value());
    EXPECT_FALSE(pane->showsEmptyText());
}

TEST_F(RadioStateEndToEndTest, AStoredFavouritePlaysOnAClickAndAgainAtTheNextStart) {
    // The tone climbs from 440 Hz by 10 Hz each second, so it reaches 840 Hz at the end of its 40
    // seconds.
    const Chirp chirp{.startHz = 440.0, .slopeHzPerSecond = 10.0, .amplitude = 0.25, .seconds = 40.0};
    QFile tone(chirpFile(QStringLiteral("station tone.flac"), chirp));
    ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
    ScriptedHttpServer station;
    ASSERT_TRUE(station.listening());
    // The fallback reply hands the complete FLAC file to the player, so the test needs no script
    // for particular requests.
    station.setFallback(ScriptedReply{ScriptedReply::Kind::answer, 200, tone.readAll(), "audio/flac", {}});
    const radio::RadioStation favourite = loopbackStation(station.baseUrl());
    // This one string is both stored as the favourite and later compared with the saved last
    // station. The program must therefore write the station back with the same fields in the same
    // form, not merely an equivalent one.
    const QString stationJson = QString::fromStdString(favourite.toJson().dump());
    {
        // Both values have to be in the preferences before the program starts, because it reads
        // them from there. The favourites are a JSON array, here with a single object, and the
        // block ends this handle before the program opens its own.
        auto preferences = data.preferences();
        ASSERT_TRUE(preferences->setString(prefs::radioFavoriteStationsV1.key(), QLatin1Char('[') + stationJson + QLatin1Char(']')));
        ASSERT_TRUE(preferences->setBool(prefs::playOnLaunch.key(), true));
    }

    pointThisProcessAtTheHome();
    // Held in an optional so that the test can destroy the program and build a second one over the
    // same stored data.
    std::optional<InProcessProgram> program(std::in_place);
    ASSERT_TRUE(program->start()) << program->startError().toStdString();
    RadioPane* pane = openRadioPane(*program);
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane->chip(RadioPaneChip::mine), Qt::LeftButton);
    // The whole list is compared, so a further station under this chip would fail the test as
    // surely as a missing one.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return rowNames(*pane) == QStringList{favourite.name}; }, 10s))
        << rowNames(*pane).join(", ").toStdString();
    RadioStationRow* row = pane->rows().front();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_TRUE(heardInProcess(kRate / 2, 60s)) << "nothing heard";
    auto* title = program->find<QLabel>(QStringLiteral("transportTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return title->text() == favourite.name; }, 10s))
        << title->text().toStdString();
    EXPECT_EQ(program->container().read(sharedPreferencesProvider)->getString(prefs::lastRadioStation.key()),
              stationJson);

    // Closed and started again: the same station sounds without a click.
    program.reset();
    // The sound captured so far is dropped after the first program has gone and before the second
    // exists. Otherwise the next hearing check could be met by what the first run played.
    device.clear();
    // Counted while no program is running, so a higher number later means that the second start
    // itself asked the station for its stream.
    const qsizetype requestsBefore = station.requests().size();
    program.emplace();
    ASSERT_TRUE(program->start()) << program->startError().toStdString();
    EXPECT_TRUE(heardInProcess(kRate / 2, 60s)) << "nothing heard at the second start";
    EXPECT_GT(station.requests().size(), requestsBefore);
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] {
            // The current track may be empty until the station has been restored, so it is tested
            // before its id is read.
            const auto& track = program->container().read(playback::playerProvider).currentTrack();
            return track && track->id == QStringLiteral("radio_") + favourite.id;
        },
        10s));
}

TEST_F(RadioStateEndToEndTest, TheWorldRefreshFromTheMirrorsIsListedKeptAndShownAtTheNextStart) {
    ScriptedHttpServer mirror;
    ASSERT_TRUE(mirror.listening());
    // Any request gets the same two stations, whichever path the program asks for. Their addresses
    // are only listed here and are not played.
    mirror.setFallback(ScriptedReply::json(
        R"([{"stationuuid":"mirror-1","name":"Mirror World One","url_resolved":"http://one.example/live",)"
        R"("country":"Iceland","codec":"MP3","bitrate":128},)"
        R"({"stationuuid":"mirror-2","name":"Mirror World Two","url_resolved":"http://two.example/live",)"
        R"("country":"Chile","codec":"AAC","bitrate":96}])"));
    const QStringList mirrored{QStringLiteral("Mirror World One"), QStringLiteral("Mirror World Two")};
    // Asks only that both names are present, so their order and any other World stations do not
    // matter.
    const auto listsBoth = [&](const RadioPane& pane) {
        const QStringList names = rowNames(pane);
        return names.contains(mirrored[0]) && names.contains(mirrored[1]);
    };

    pointThisProcessAtTheHome();  // it points the directory at a closed port
    // Must follow the call above, which would otherwise overwrite the mirror's address, and come
    // before the program is started.
    qputenv(radio::RadioDirectoryMirrors::kOverrideVariable, mirror.baseUrl().toUtf8());
    std::optional<InProcessProgram> program(std::in_place);
    ASSERT_TRUE(program->start()) << program->startError().toStdString();
    RadioPane* pane = openRadioPane(*program);
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane->chip(RadioPaneChip::world), Qt::LeftButton);
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return listsBoth(*pane); }, 20s))
        << rowNames(*pane).join(", ").toStdString();
    // Reads through whichever program the optional holds at that moment, so it may be called only
    // while one exists.
    const auto kept = [&] {
        return program->container().read(sharedPreferencesProvider)->getString(prefs::radioCatalogWorldV2.key());
    };
    // The list can be on screen before it has been stored. Closing the program without this wait
    // could leave nothing for the second start to show.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return kept().value_or(QString()).contains(mirrored[1]); }, 10s));

    // Started again with the mirrors gone: the kept list is shown while the refresh fails.
    program.reset();
    mirror.close();
    // The address is turned away from the mirror as well, so the second start has only the stored
    // list to draw on.
    qputenv(radio::RadioDirectoryMirrors::kOverrideVariable, directoryBase_.toUtf8());
    program.emplace();
    ASSERT_TRUE(program->start()) << program->startError().toStdString();
    // The earlier pane was destroyed with the first program, so the pointer has to be fetched
    // anew.
    pane = openRadioPane(*program);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return listsBoth(*pane); }, 10s))
        << rowNames(*pane).join(", ").toStdString();
    // The World chip is not clicked after the second start, so the mode must have been restored
    // along with the list.
    EXPECT_EQ(program->container().read(radio::radioProvider).mode, radio::RadioMode::world);
}

}  // namespace
}  // namespace torvelina::e2e
