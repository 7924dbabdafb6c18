// The radio's quick sweep and search in the running program, on fixture assets whose catalogs are
// empty and three favourites on loopback hosts: one answers at once, one after 1.5 s, one is a
// closed port. In the desktop radio pane's "Mine" view the sweep runs to its end, the rows show
// their badges and stand in the scan's order, and after a restart the same badges come from the
// stored report. A two-letter query lists the offline index's rows at once, then the loopback
// directory's answer as well.

#include "app/core/assets/asset_bundle.h"
#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/desktop/presentation/side_pane.h"
#include "app/features/radio/data/radio_directory_mirrors.h"
#include "app/features/radio/data/radio_network_type_service.h"
#include "app/features/radio/data/radio_preference_lists.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/radio_pane.h"
#include "app/features/radio/presentation/widgets/radio_scan_controls.h"
#include "app/features/radio/presentation/widgets/radio_station_row.h"
#include "app/shared/widgets/labelled_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/radio_e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "support/radio_fixture_assets.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// Follows three favourites through a sweep, a restart and a search, reading the side pane's rows
// as plain lists of names and badges that can be compared whole. The favourites are stored before
// the first program starts. That program sweeps and the test keeps its badges; a second program
// must show the same ones without a sweep of its own, and then runs the search. The fixture steers
// both through environment variables of this process, which have to be set before a program starts
// and are removed after the test.
QStringList rowNames(const RadioPane& pane) {
    QStringList names;
    for (const RadioStationRow* row : pane.rows()) names << row->inputs().station.name;
    return names;
}

// Names from the provider's state and not from the rows. They go into a failure message, where
// they tell a missing answer from rows that didn't follow the state.
QStringList stationNamesOf(const QList<radio::RadioStation>& stations) {
    QStringList names;
    for (const radio::RadioStation& station : stations) names << station.name;
    return names;
}

// A row without a badge gives "-", so the list keeps one entry for each row and two lists can be
// compared place by place.
QStringList rowBadges(const RadioPane& pane) {
    QStringList badges;
    for (const RadioStationRow* row : pane.rows())
        badges << (row->inputs().badge ? row->inputs().badge->label : QStringLiteral("-"));
    return badges;
}

class RadioScanEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override {
        // The fixture assets with empty catalogs: the sweep asks only the loopback favourites.
        const QString assets = home.workDir() + QStringLiteral("/radio-assets");
        // The full set of fixture files is written first and the catalogs are then overwritten. In
        // the other order the fixture's own stations would be back in the sweep.
        ASSERT_TRUE(testing_support::writeRadioFixtureAssets(assets));
        ASSERT_TRUE(writeFixtureText(assets + QStringLiteral("/radio/russia-verified.json"), "[]"));
        ASSERT_TRUE(writeFixtureText(assets + QStringLiteral("/radio/world-verified.json"), "[]"));
        ASSERT_TRUE(writeFixtureText(assets + QStringLiteral("/radio/artist-russia-verified.json"), "[]"));
        ASSERT_TRUE(writeFixtureText(assets + QStringLiteral("/radio/artist-world-verified.json"), "[]"));
        ASSERT_TRUE(writeFixtureText(assets + QStringLiteral("/radio/morvane-triple-verified-2026-08-12.jsonl"), ""));
        // The variable holds for the whole process, which is how it reaches a program running
        // inside it. TearDown has to remove it again.
        qputenv(AssetBundle::kOverrideVariable, assets.toUtf8());
        ASSERT_TRUE(directory.listening());
    }
    // The test home points the directory at a closed port; this case has a loopback one.
    void pointThisProcessAtTheHomeAndDirectory() {
        // This call sets the directory to the closed port, so the override must come after it or
        // it would be lost.
        pointThisProcessAtTheHome();
        qputenv(radio::RadioDirectoryMirrors::kOverrideVariable, directory.baseUrl().toUtf8());
    }
    void TearDown() override {
        // Both variables would otherwise stay set for the tests that follow in this process.
        qunsetenv(radio::RadioDirectoryMirrors::kOverrideVariable);
        qunsetenv(AssetBundle::kOverrideVariable);
    }
    // The player's section, where the side pane stands, with the radio tab and its "Mine" view.
    RadioPane* openMine(InProcessProgram& program) {
        auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
        if (!shell) return nullptr;
        shell->navigationPane()->button(DesktopSection::player)->click();
        if (!InProcessProgram::waitUntil([&] { return shell->section() == DesktopSection::player; }, 5s)) return nullptr;
        auto* side = program.find<SidePane>(QStringLiteral("windowsSidePane"));
        if (!side) return nullptr;
        side->tabButton(SidePaneTab::radio)->click();
        RadioPane* pane = nullptr;
        // The pane is looked up again on each poll, so one that is created after the tab click is
        // found as well.
        InProcessProgram::waitUntil([&] {
            pane = program.find<RadioPane>(QStringLiteral("sidePane_radio"));
            return pane && pane->isVisible();
        });
        if (!pane) return nullptr;
        auto* mine = pane->findChild<QAbstractButton*>(QStringLiteral("radioChip_mine"));
        if (!mine) return nullptr;
        mine->click();
        // Three is the number of favourites the test stores. The result isn't passed on: the pane
        // is returned even if the rows are missing, and the callers compare the rows themselves.
        InProcessProgram::waitUntil([&] { return pane->rows().size() == 3; }, 10s);
        return pane;
    }

    // A member, so it is there from before the programs start until after they have ended. It gets
    // its reply in the test, just before the search.
    ScriptedHttpServer directory;
};

TEST_F(RadioScanEndToEndTest, TheQuickSweepOrdersMineAndIsKeptAndSearchFindsTheIndexThenTheDirectory) {
    const radio::RadioNetworkSnapshot network =
        testing_support::runTask(radio::RadioNetworkTypeService().current());
    if (network.kind == radio::RadioNetworkKind::offline) GTEST_SKIP() << "no network interface: the sweep is refused";
    ScriptedHttpServer quick(QHostAddress(QStringLiteral("127.0.0.2")));
    ScriptedHttpServer slow(QHostAddress(QStringLiteral("127.0.0.3")));
    // Opened to get a port and closed again below, which leaves an address where nothing listens.
    // The link is built while the server is still open.
    ScriptedHttpServer closed(QHostAddress(QStringLiteral("127.0.0.4")));
    ASSERT_TRUE(quick.listening() && slow.listening() && closed.listening());
    const QString closedUrl = closed.baseUrl() + QStringLiteral("/live");
    closed.close();
    quick.setFallback(ScriptedReply::stream(ScriptedReply::steady(0ms, 4000ms, 16)));
    // The 1500 ms delay sets this station behind the quick one and is measured again below as its
    // time to the first byte.
    slow.setFallback(ScriptedReply::stream(ScriptedReply::steady(0ms, 4000ms, 16), 1500ms));
    // Stored in the opposite of the order the sweep finds.
    const QList<radio::RadioStation> mine{
        loopbackStation("custom_closed", "Gamma Closed", closedUrl),
        loopbackStation("custom_slow", "Beta Slow", slow.baseUrl() + QStringLiteral("/live")),
        loopbackStation("custom_quick", "Alpha Quick", quick.baseUrl() + QStringLiteral("/live"))};
    ASSERT_TRUE(radio::RadioPreferenceLists::saveStations(*data.preferences(), prefs::radioFavoriteStationsV1.key(), mine));

    pointThisProcessAtTheHomeAndDirectory();
    QStringList badgesAfterSweep;
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        RadioPane* pane = openMine(program);
        ASSERT_NE(pane, nullptr);
        // Before the sweep the rows stand as they were stored, so the reversed order later on is
        // the sweep's work.
        EXPECT_EQ(rowNames(*pane), (QStringList{"Gamma Closed", "Beta Slow", "Alpha Quick"}));
        QTest::mouseClick(pane->scanControls()->pollButton(), Qt::LeftButton);
        auto& radioNotifier = program.container().notifier(radio::radioProvider);
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return radioNotifier.state().scanPhase == radio::RadioScanPhase::completed; }, 60s))
            << int(radioNotifier.state().scanPhase);
        // The state can reach completed before the rows are sorted again, so the order gets a wait
        // of its own.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return rowNames(*pane) == QStringList{"Alpha Quick", "Beta Slow", "Gamma Closed"}; }, 10s))
            << rowNames(*pane).join(QStringLiteral(", ")).toStdString();
        // Taken after the new order is in place, so rows 0 and 1 are the two that answered and row
        // 2 is the closed one.
        const auto rows = pane->rows();
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(rows[i]->inputs().badge) << i;
            EXPECT_EQ(rows[i]->inputs().badge->tone, radio::RadioBadgeTone::accent) << i;
            // The label has to contain a digit. Its exact number depends on the run and isn't
            // fixed here.
            EXPECT_TRUE(rows[i]->inputs().badge->label.contains(QRegularExpression(QStringLiteral("\\d")))) << i;
        }
        ASSERT_TRUE(rows[2]->inputs().badge);
        // A closed port gets the timed-out badge, although its host is recorded below as not
        // reachable.
        EXPECT_EQ(rows[2]->inputs().badge->label, L10n::current().badgeTimedOut());
        const auto& measured = radioNotifier.state().scanMeasurements;
        // The index follows the stored order and not the rows: mine[1] is the slow station and
        // mine[0] the closed one. The server waits 1500 ms and the limit of 1400 leaves 100 ms to
        // spare. A missing measurement counts as 0 and fails.
        EXPECT_GE(measured.value(mine[1].streamUrl).ttfbMs.value_or(0), 1400);
        EXPECT_EQ(measured.value(mine[0].streamUrl).hostReachable, false);
        // Kept as text outside the block, because the rows go away with the program.
        badgesAfterSweep = rowBadges(*pane);
        program.window().resize(1400, 900);
        InProcessProgram::waitUntil([] { return false; }, 400ms);
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_pane_after_sweep.png")));
    }

    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    RadioPane* pane = openMine(again);
    ASSERT_NE(pane, nullptr);
    // No sweep is started in this program, so badges equal to the earlier ones must come from the
    // stored report.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return rowBadges(*pane) == badgesAfterSweep; }, 10s))
        << rowBadges(*pane).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(rowNames(*pane), (QStringList{"Alpha Quick", "Beta Slow", "Gamma Closed"}));

    // A two-letter query: the offline index's rows at once, the directory's answer after it.
    directory.setFallback(ScriptedReply::json(
        R"([{"stationuuid":"loop-dir","name":"Jazz Loopback Directory","url_resolved":"http://127.0.0.2:1/dir"}])",
        1500ms));
    auto* search = pane->findChild<QLineEdit*>(QStringLiteral("radioSearchField"));
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, QStringLiteral("ja"));
    QTest::keyClick(search, Qt::Key_Return);
    // The directory holds its answer back for 1500 ms, and the index's row has to be seen within
    // that time for the next check to mean anything.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return rowNames(*pane).contains(QStringLiteral("Morning Jazz 0")); }, 10s))
        << rowNames(*pane).join(QStringLiteral(", ")).toStdString();
    // The directory's station must not be there yet, which shows that the row above didn't wait
    // for the answer.
    EXPECT_FALSE(rowNames(*pane).contains(QStringLiteral("Jazz Loopback Directory")));
    const auto& radioState = again.container().notifier(radio::radioProvider).state();

    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return rowNames(*pane).contains(QStringLiteral("Jazz Loopback Directory")); }, 15s))
        << rowNames(*pane).join(QStringLiteral(", ")).toStdString() << " / directory asked "
        << directory.requests().size() << " times, loading " << radioState.isLoading << ", "
        << stationNamesOf(radioState.stations).join(QStringLiteral(", ")).toStdString();
    // The directory's answer is added to the index's rows and doesn't replace them.
    EXPECT_TRUE(rowNames(*pane).contains(QStringLiteral("Morning Jazz 0")));
}

}  // namespace
}  // namespace torvelina::e2e
