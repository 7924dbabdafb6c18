// The radio page's radar in the running program, on fixture assets whose catalogs are empty and
// two favourites on loopback hosts (one answers at once, one after 2 s): the radar button opens
// the panel, the quick sweep shows its progress, counters and fastest station while it runs, then
// "Snapshot hh:mm · quick response only · " and the network; STOP during a slow sweep ends it with
// "stopped · ". Screenshots of the panel idle, running and on a quiet display.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/radio/data/radio_network_type_service.h"
#include "app/features/radio/data/radio_preference_lists.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/widgets/radar_panel.h"
#include "app/features/radio/presentation/widgets/radar_scan_tile.h"
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"
#include "app/shared/widgets/elided_label.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/radio_e2e_fixture.h"
#include "e2e/support/screenshot_dir.h"
#include "support/run_task.h"
#include "tests/support/scripted_http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// Drives one radar panel through two sweeps in a single program, with the same two loopback
// servers behind both. The test writes the favourites to the preferences before the program
// starts, then acts by mouse clicks and reads the outcome in two places: the radio provider's
// state says which phase the sweep is in, the panel's labels say what is shown. The checks made
// during a sweep depend on the slow server's reply delay, which holds the sweep open while they
// run. The second sweep differs from the first in that delay, raised so that STOP comes well
// before the answer.
class RadarPanelEndToEndTest : public RadioEndToEndTest {
protected:
    // The base SetUp runs first, since assets_ is used right after it. A failed ASSERT leaves this
    // function at once, so the steps below it are then not done.
    void SetUp() override {
        RadioEndToEndTest::SetUp();
        // Empty catalogs: the sweep asks only the loopback favourites. The map the program ships.
        const QString radio = assets_->path() + QStringLiteral("/radio");
        for (const char* name : {"russia-verified.json", "world-verified.json", "artist-russia-verified.json",
                                 "artist-world-verified.json"})
            ASSERT_TRUE(writeFixtureText(radio + QLatin1Char('/') + QLatin1String(name), "[]"));
        // An empty file stands for an empty catalog here, while the .json files need "[]": a
        // .jsonl holds one value per line, so no lines means no entries.
        ASSERT_TRUE(writeFixtureText(radio + QStringLiteral("/morvane-triple-verified-2026-08-12.jsonl"), ""));
        useShippedRadarMap();
    }
    // Finds the tile by object name and type on each call. findChild gives null when nothing
    // matches, so the panel has to hold the tile before this is called.
    RadarScanTile* scanTile(RadioPage& page) const {
        return page.radarPanel()->findChild<RadarScanTile*>(QStringLiteral("radio_scan_button"));
    }
    void shoot(InProcessProgram& program, const char* name) {
        // The condition is never true, so this is a plain pause of 300 ms before the picture is
        // taken.
        InProcessProgram::waitUntil([] { return false; }, 300ms);
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QLatin1Char('/') + QLatin1String(name)));
    }
};

TEST_F(RadarPanelEndToEndTest, TheQuickSweepRunsInThePanelEndsWithItsSnapshotAndStopCutsASlowOneShort) {
    // The network is asked before any server or program is set up, so a machine without one skips
    // the test instead of failing in the sweep.
    const radio::RadioNetworkSnapshot network = testing_support::runTask(radio::RadioNetworkTypeService().current());
    if (network.kind == radio::RadioNetworkKind::offline) GTEST_SKIP() << "no network interface: the sweep is refused";
    // Two addresses of the loopback range make the two stations two different hosts.
    ScriptedHttpServer quick(QHostAddress(QStringLiteral("127.0.0.2")));
    ScriptedHttpServer slow(QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(quick.listening() && slow.listening());
    quick.setFallback(ScriptedReply::stream(ScriptedReply::steady(0ms, 4000ms, 16)));
    // The 2000 ms delay is the window for the checks on the running panel. Two screenshots fall
    // into it, and their pauses alone use up 600 ms.
    slow.setFallback(ScriptedReply::stream(ScriptedReply::steady(0ms, 4000ms, 16), 2000ms));
    // The slow station is stored first, so "Alpha Quick" on the fastest line can't come from the
    // list's order.
    const QList<radio::RadioStation> mine{
        loopbackStation("custom_slow", "Beta Slow", slow.baseUrl() + QStringLiteral("/live")),
        loopbackStation("custom_quick", "Alpha Quick", quick.baseUrl() + QStringLiteral("/live"))};
    ASSERT_TRUE(radio::RadioPreferenceLists::saveStations(*data.preferences(), prefs::radioFavoriteStationsV1.key(), mine));
    pointThisProcessAtTheHome();

    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1400, 900);
    RadioPage* page = openRadioPage(program);
    ASSERT_NE(page, nullptr);
    // "Mine": the fastest line names a station of the list shown.
    QTest::mouseClick(page->tab(radio::RadioMode::favorites), Qt::LeftButton);
    // The list must show both favourites before the sweep starts, since the fastest line is about
    // the list on display.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->displayed().size() == 2; }, 10s));
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("radioRadarButton")), Qt::LeftButton);
    // This pointer serves for the rest of the test, so the panel has to outlive both sweeps.
    RadarPanel* panel = page->findChild<RadarPanel*>(QStringLiteral("radioRadarPanel"));
    ASSERT_TRUE(panel && panel->isVisible());
    shoot(program, "radar_panel_idle.png");

    const AppLocalizations& texts = L10n::current();
    auto& radioNotifier = program.container().notifier(radio::radioProvider);
    QTest::mouseClick(scanTile(*page), Qt::LeftButton);
    // While the slow favourite keeps it waiting: progress, counters and the quick one as fastest.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return panel->fastestLine()->isVisible(); }, 10s));
    EXPECT_TRUE(panel->progressText()->isVisible());
    EXPECT_TRUE(panel->progressBar()->isVisible());
    // One station has answered and the slow one is still waiting. The same counter must read 2
    // once the sweep is complete.
    EXPECT_EQ(panel->counter(0).number->text(), QStringLiteral("1"));
    EXPECT_TRUE(panel->fastestLine()->text().contains(QStringLiteral("Alpha Quick")));
    // The network's label is read from the state through scanNetwork, which has to be set while
    // the sweep runs.
    EXPECT_TRUE(panel->infoLine()->text().contains(radioNotifier.state().scanNetwork->label()));
    // The tile that starts a sweep is also the one that stops it, so its title must change while
    // the sweep runs.
    EXPECT_EQ(scanTile(*page)->title(), texts.stopUpper());
    shoot(program, "radar_panel_running.png");
    // Quiet display is put on for one screenshot and taken off again, so the later pictures show
    // the normal look.
    page->setQuietDriving(true);
    shoot(program, "radar_panel_running_quiet.png");
    page->setQuietDriving(false);

    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return radioNotifier.state().scanPhase == radio::RadioScanPhase::completed; }, 60s))
        << int(radioNotifier.state().scanPhase);
    // The phase can change before the label is shown, so the line gets up to 2 s. The result is
    // left to the ASSERT below.
    InProcessProgram::waitUntil([&] { return panel->statusLine()->isVisible(); }, 2s);
    ASSERT_TRUE(panel->statusLine()->isVisible());
    const QString label = radioNotifier.state().scanNetwork->label();
    // The pattern is anchored at both ends, so nothing may stand before or after it. The label is
    // escaped so that a dot or bracket in it is matched as itself. With a label "LAN", "Snapshot
    // 14:05 · quick response only · LAN" passes.
    EXPECT_TRUE(panel->statusLine()->text().contains(
        QRegularExpression(QStringLiteral("^Snapshot \\d\\d:\\d\\d · quick response only · ") +
                           QRegularExpression::escape(label) + QLatin1Char('$'))))
        << panel->statusLine()->text().toStdString();
    EXPECT_EQ(panel->counter(0).number->text(), QStringLiteral("2"));
    EXPECT_EQ(scanTile(*page)->title(), texts.radarQuickScan());
    shoot(program, "radar_panel_after_sweep.png");

    // A slow sweep stopped: "stopped · " before the kind.
    slow.setFallback(ScriptedReply::stream(ScriptedReply::steady(0ms, 4000ms, 16), 20000ms));
    QTest::mouseClick(scanTile(*page), Qt::LeftButton);
    // The counter still read 2 from the first sweep, so a 1 shows that it started over and that
    // the quick station has answered again. The slow reply now takes 20 s, longer than this 10 s
    // wait, so it can't add to the count.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return panel->counter(0).number->text() == QStringLiteral("1"); }, 10s));
    // The sweep must still be running here, because a click on the same tile with no sweep running
    // starts one.
    ASSERT_EQ(radioNotifier.state().scanPhase, radio::RadioScanPhase::firstByte);
    QTest::mouseClick(scanTile(*page), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return radioNotifier.state().scanPhase == radio::RadioScanPhase::stopped; }, 10s));
    InProcessProgram::waitUntil([&] { return panel->statusLine()->isVisible(); }, 2s);
    // The text before and after this part, the time and the network, isn't checked for a stopped
    // sweep.
    EXPECT_TRUE(panel->statusLine()->text().contains(QStringLiteral(" · stopped · quick response only · ")))
        << panel->statusLine()->text().toStdString();
    shoot(program, "radar_panel_stopped.png");
}

}  // namespace
}  // namespace torvelina::e2e
