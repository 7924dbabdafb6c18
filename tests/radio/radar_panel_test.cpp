// The radio page's radar button and panel offscreen: the panel takes the place of the tabs and
// chips; its quick sweep and deep check start real scans through the radio notifier (scripted
// probes on a manual clock), the same tile stops a running one, and the panel's lines, counters
// and controls follow the scan's phases; closed during a scan the button reads "RUNNING".

#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/radar_panel_rules.h"
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"
#include "app/features/radio/presentation/widgets/radar_panel.h"
#include "app/features/radio/presentation/widgets/radar_scan_tile.h"
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/labelled_button.h"
#include "tests/radio/radio_notifier_fixture.h"
#include "tests/radio/radio_test_station.h"
#include "tests/radio/scripted_radio_probe.h"
#include "tests/support/drain_events.h"
#include "tests/support/shown_radio_notifier.h"
#include "ui/ui_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using radio::RadioScanMeasurement;
using radio::RadioScanPhase;
using radio::RadioState;
using testing_support::ProbeLog;
using testing_support::ScriptedProbe;

// Tests the radar panel in two settings: inside a whole RadioPage over a real notifier, and alone
// with states made by hand. In the page test a mouse click reaches the notifier, its scan asks
// scripted probes, the probes answer as the manual clock moves, and the changed state comes back
// to the widgets, where it is read. That works because page, notifier, scan service and probes
// share one clock and the provider hands out the fixture's own notifier. The panel-only tests pass
// state, time and the quiet flag straight to setState.
int answeredIn(const RadioState& state) {
    int answered = 0;
    for (const RadioScanMeasurement& m : state.scanMeasurements) answered += m.responded ? 1 : 0;
    return answered;
}

// The page over a real radio notifier whose scans ask scripted probes on a manual clock.
class RadarPanelScanTest : public radio::RadioNotifierFixture {
protected:
    // The base class is set up first, then the notifier, then the container whose override returns
    // it, and the page last, since the page takes both the container and the clock when it is
    // built.
    void SetUp() override {
        radio::RadioNotifierFixture::SetUp();
        radio::RadioNotifier& made = make([this](radio::RadioNotifierDependencies& deps) {
            deps.scanService = scanService;
            deps.clock = &clock;
        });
        made.toggleFavorite(quick);
        made.toggleFavorite(slow);
        // Five seconds without an answer keep the roll call open after the quick station has
        // answered, so the test can look at a scan in progress and stop it.
        probes.answers[slow.streamUrl] = {5000ms};
        std::vector<Override> overrides = prefs.overrides();
        overrides.push_back(radio::radioProvider.overrideWith([this](Ref&) { return notifier; }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        page = std::make_unique<RadioPage>(container.get(), clock);
        page->resize(900, 1000);
        page->show();
        testing_support::drainEvents();
    }
    // The page holds a plain pointer to the container, so it goes first; the container is disposed
    // before the base class clears up the notifier.
    void TearDown() override {
        page.reset();
        container->dispose();
        radio::RadioNotifierFixture::TearDown();
    }
    template <class Done>
    bool advanceUntil(Done done) {
        for (auto passed = 0ms; passed <= 20000ms; passed += 10ms) {
            testing_support::drainEvents();
            if (done()) return true;
            clock.advance(10ms);
        }
        return done();
    }
    // Finds the tile by its object name; the result is null if there is none, hence the ASSERT_NE
    // checks before the first use.
    RadarScanTile* tile(const char* name) const { return page->findChild<RadarScanTile*>(QLatin1String(name)); }

    // The clock and the probe log stand before the scan service because its factory hands
    // references to both to every probe it makes. Members are destroyed in reverse order, so the
    // service's member goes before them.
    ManualClock clock;
    ProbeLog probes;
    std::shared_ptr<radio::RadioScanService> scanService = std::make_shared<radio::RadioScanService>(
        [this](std::shared_ptr<radio::RadioScanCancellationToken> token, bool) -> std::shared_ptr<radio::RadioStationProbe> {
            return std::make_shared<ScriptedProbe>(clock, probes, std::move(token));
        },
        nullptr, clock, [this](const QString& line) { journal << line; });
    radio::RadioStation quick = radio::testStation(QStringLiteral("quick"), QStringLiteral("Quick"));
    radio::RadioStation slow = radio::testStation(QStringLiteral("slow"), QStringLiteral("Slow"));
    testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<RadioPage> page;
};

TEST_F(RadarPanelScanTest, TheRadarButtonOpensThePanelInPlaceOfTheTabsAndItsTilesStartAndStopScans) {
    const AppLocalizations& texts = L10n::current();
    ASSERT_EQ(page->radarButton()->title(), texts.radarShort());
    EXPECT_EQ(page->radarButton()->accessibleName(), texts.radarOpenWindow());
    // Checked before the click, so that the tab being hidden afterwards can be put down to the
    // panel.
    ASSERT_TRUE(page->tab(radio::RadioMode::world)->isVisible());
    QTest::mouseClick(page->radarButton(), Qt::LeftButton);
    ASSERT_TRUE(page->radarPanel()->isVisible());
    EXPECT_FALSE(page->tab(radio::RadioMode::world)->isVisible());
    EXPECT_FALSE(page->genreChip(radio::RadioGenre::all)->isVisible());
    EXPECT_EQ(page->radarButton()->accessibleName(), texts.radarCloseWindow());
    EXPECT_EQ(page->radarPanel()->title()->text(), texts.radarTitle());

    // The quick sweep: the search text goes, the scan runs without the listening pass.
    page->searchField()->setText(QStringLiteral("jazz"));
    ASSERT_NE(tile("radio_scan_button"), nullptr);
    ASSERT_NE(tile("radio_deep_scan_button"), nullptr);
    EXPECT_EQ(tile("radio_scan_button")->title(), texts.radarQuickScan());
    QTest::mouseClick(tile("radio_scan_button"), Qt::LeftButton);
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    // The quick station's measurement is in while the slow one still has most of its 5000 ms to
    // go, which is why the phase below is still the roll call.
    ASSERT_TRUE(advanceUntil([&] { return notifier->state().scanMeasurements.contains(quick.streamUrl); }));
    EXPECT_EQ(notifier->state().scanPhase, RadioScanPhase::firstByte);
    EXPECT_FALSE(notifier->state().scanQualityEnabled);
    RadarPanel* panel = page->radarPanel();
    EXPECT_EQ(panel->title()->text(), texts.radarRollCall());
    EXPECT_TRUE(panel->progressBar()->isVisible());
    EXPECT_TRUE(panel->progressText()->isVisible());
    EXPECT_TRUE(panel->reorderingHint()->isVisible());
    // During a scan one tile is left: the deep check's is hidden and the quick sweep's turns into
    // the stop control.
    EXPECT_FALSE(tile("radio_deep_scan_button")->isVisible());
    EXPECT_EQ(tile("radio_scan_button")->title(), texts.stopUpper());
    EXPECT_TRUE(tile("radio_scan_button")->look().centred);
    // The number is taken from the notifier's state instead of being written out, so the check
    // holds for however many stations have answered by now.
    EXPECT_EQ(panel->counter(0).number->text(), QString::number(answeredIn(notifier->state())));

    // Closed, the scan goes on and the button says so.
    QTest::mouseClick(page->radarButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(page->radarButton()->title(), texts.radarRunningShort());
    EXPECT_EQ(page->radarButton()->accessibleName(), texts.radarRunningOpen());
    EXPECT_EQ(notifier->state().scanPhase, RadioScanPhase::firstByte);
    // Opens the panel again, because the stop tile lives inside it and the next click needs it
    // shown.
    QTest::mouseClick(page->radarButton(), Qt::LeftButton);

    // STOP is the same tile.
    QTest::mouseClick(tile("radio_scan_button"), Qt::LeftButton);
    // Lets the stop and the page's update run through the event loop before phase and texts are
    // read.
    testing_support::drainEvents();
    EXPECT_EQ(notifier->state().scanPhase, RadioScanPhase::stopped);
    EXPECT_EQ(tile("radio_scan_button")->title(), texts.radarQuickScan());
    ASSERT_TRUE(panel->statusLine()->isVisible());
    EXPECT_TRUE(panel->statusLine()->text().contains(texts.scanStoppedPrefix()));
    EXPECT_TRUE(panel->statusLine()->text().contains(texts.scanKindQuick()));
    EXPECT_FALSE(panel->progressBar()->isVisible());

    // The deep check asks for the listening pass.
    probes.answers[slow.streamUrl] = {50ms};
    // With the slow station now answering in 50 ms, the roll call can finish within the clock's
    // limit and the station goes on to the listening pass.
    QTest::mouseClick(tile("radio_deep_scan_button"), Qt::LeftButton);
    ASSERT_TRUE(advanceUntil([&] { return notifier->state().scanPhase == RadioScanPhase::completed; }));
    EXPECT_TRUE(notifier->state().scanQualityEnabled);
    EXPECT_TRUE(probes.qualityAsked.contains(slow.streamUrl));
    EXPECT_TRUE(panel->statusLine()->text().contains(texts.scanKindFull()));
    // Both favourites must have answered. A lower bound leaves room for other stations in the
    // scan.
    EXPECT_GE(answeredIn(notifier->state()), 2);
    EXPECT_EQ(panel->counter(0).number->text(), QString::number(answeredIn(notifier->state())));
    // The button for ranking by experience is there after a completed scan; the panel-only test
    // below covers its absence when scan order is off.
    EXPECT_TRUE(panel->experienceButton()->isVisible());
    EXPECT_EQ(panel->experienceButton()->text(), texts.rebuildFromExperience());
}

// The panel alone over states the test sets.
class RadarPanelStatesTest : public ::testing::Test {
protected:
    // Qt reports a child as visible only when its parents are shown too, so without show() the
    // isVisible() checks would fail whatever the state.
    void SetUp() override {
        panel.resize(600, 700);
        panel.show();
        QCoreApplication::processEvents();
    }
    RadarPanel panel{RadarPanel::Actions{}};
};

// Fills in the address, unlike a plain result, and leaves the burst unset, so a long gap is judged
// without any allowance.
RadioScanMeasurement radarMeasurement(const char* url, bool responded, std::optional<std::int64_t> ttfbMs,
                              bool qualityChecked = false, std::int64_t maxGapMs = 0) {
    RadioScanMeasurement m;
    m.streamUrl = QString::fromLatin1(url);
    m.responded = responded;
    m.ttfbMs = ttfbMs;
    m.qualityChecked = qualityChecked;
    m.maxGapMs = maxGapMs;
    return m;
}

TEST_F(RadarPanelStatesTest, EachPhaseShowsItsLinesCountersAndControls) {
    // Expected texts come from the current localization, as the panel's do, so the checks do not
    // depend on a language.
    const AppLocalizations& texts = L10n::current();
    const UtcMicros start{std::chrono::seconds(1'700'000'000)};
    RadioState running;
    running.stations = {radio::testStation(QStringLiteral("a"), QStringLiteral("Alpha"))};
    running.scanPhase = RadioScanPhase::firstByte;
    running.scanFirstByteCompleted = 3;
    running.scanFirstByteTotal = 6;
    running.scanStartedAt = start;
    const QString alphaUrl = running.stations.front().streamUrl;
    // Two answered and one silent. Alpha was not listened to, so it is neither smooth nor
    // stumbling; "y" was, and its 5000 ms gap makes it stumble. Alpha's own address is empty here:
    // its name is found through the map key, which equals the station's stream address.
    running.scanMeasurements = {{alphaUrl, radarMeasurement("", true, 120)},
                                {QStringLiteral("x"), radarMeasurement("x", false, std::nullopt)},
                                {QStringLiteral("y"), radarMeasurement("y", true, 400, true, 5000)}};
    panel.setState(running, start + 40s, false);
    EXPECT_EQ(panel.progressText()->text(), texts.radarProgress(3, 6));
    EXPECT_DOUBLE_EQ(panel.progressBar()->value(), 0.5);
    EXPECT_EQ(panel.counter(0).number->text(), QStringLiteral("2"));  // answered
    EXPECT_EQ(panel.counter(1).number->text(), QStringLiteral("1"));  // silent
    EXPECT_EQ(panel.counter(3).number->text(), QStringLiteral("1"));  // stumbling
    EXPECT_TRUE(panel.infoLine()->text().startsWith(texts.radarElapsed(radarClock(40s, texts))));
    // 3 of 6 after 40 s means half is done, so the same 40 s are left.
    EXPECT_TRUE(panel.infoLine()->text().contains(texts.radarLeft(radarClock(40s, texts))));
    ASSERT_TRUE(panel.fastestLine()->isVisible());
    EXPECT_EQ(panel.fastestLine()->text(), texts.radarFastest(QStringLiteral("Alpha"), 120));
    EXPECT_FALSE(panel.statusLine()->isVisible());
    EXPECT_EQ(panel.progressBar()->barColour(), SkinScope::of(&panel).accent);

    // A quiet display: the bar in the secondary text colour and the radar without its sweep.
    panel.setState(running, start + 40s, true);
    EXPECT_EQ(panel.progressBar()->barColour(), SkinScope::of(&panel).textSecondary);
    EXPECT_FALSE(panel.scope()->sweepShown());

    RadioState idle;
    // A default state after a running one: what the earlier calls showed has to be hidden again,
    // not merely left empty.
    panel.setState(idle, start, false);
    EXPECT_FALSE(panel.progressBar()->isVisible());
    EXPECT_FALSE(panel.counter(0).number->isVisible());
    EXPECT_FALSE(panel.infoLine()->isVisible());
    EXPECT_FALSE(panel.statusLine()->isVisible());
    EXPECT_FALSE(panel.experienceButton()->isVisible());
    EXPECT_TRUE(panel.deepTile()->isVisible());
    EXPECT_EQ(panel.hint()->text(), texts.radarIdleHint());

    // Stopped with results but without scan order: the status line and no ranking button.
    RadioState stopped = running;
    stopped.scanPhase = RadioScanPhase::stopped;
    stopped.useScanOrder = false;
    panel.setState(stopped, start + 60s, false);
    ASSERT_TRUE(panel.statusLine()->isVisible());
    EXPECT_TRUE(panel.statusLine()->text().contains(texts.scanStoppedPrefix()));
    EXPECT_TRUE(panel.counter(0).number->isVisible());
    EXPECT_FALSE(panel.experienceButton()->isVisible());
    EXPECT_FALSE(panel.reorderingHint()->isVisible());
}

TEST_F(RadarPanelStatesTest, TheRadarSquareTakesAThirdOfTheWidthWithinItsBounds) {
    struct Case {
        int width;
        int side;
    };
    // One width for each outcome: a third of 200 is below the lower bound and is raised to 96, a
    // third of 900 is cut to 150, and 380 falls between. Three times 121 is 363, so the third is
    // taken from slightly less than the panel's full width.
    for (const Case c : {Case{200, 96}, Case{380, 121}, Case{900, 150}}) {
        panel.resize(c.width, 700);
        // The layout hands out the new sizes while events are processed; read earlier, the width
        // could still be that of the previous case.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.scope()->width(), c.side) << c.width;
    }
}

}  // namespace
}  // namespace torvelina
