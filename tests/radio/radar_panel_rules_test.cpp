// The radar panel's derivation from the radio state, its texts and the sweep's step function.

#include "app/core/localization/l10n.h"
#include "app/features/radio/presentation/widgets/ether_radar_sweep_motion.h"
#include "app/features/radio/presentation/radar_panel_rules.h"
#include "radio/radio_test_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using radio::RadioScanMeasurement;
using radio::RadioScanPhase;
using radio::RadioState;

// Checks the pure rules behind the radar panel, with no widget involved. A RadioState and a fixed
// current time go into radarPanelValues, and those values, the state and the localization then go
// into radarPanelTexts, so the expected numbers and lines follow from the fields a test sets. The
// fixture switches the shared localization to English first, because the texts are compared with
// literal strings. The remaining tests step EtherRadarSweepMotion frame by frame and look at its
// angle, visibility and smoothed pace.
const UtcMicros kNow{std::chrono::seconds(1'800'000'000)};

// Leaves the stream address in the measurement unset; the tests give it as the key of the
// measurement map. The defaults describe a station that was not listened to, so a call names just
// the values its case depends on.
RadioScanMeasurement measured(bool responded, std::optional<std::int64_t> ttfb = std::nullopt, bool checked = false,
                              std::int64_t maxGap = 0, std::optional<std::int64_t> burst = std::nullopt) {
    RadioScanMeasurement m;
    m.responded = responded;
    m.ttfbMs = ttfb;
    m.qualityChecked = checked;
    m.maxGapMs = maxGap;
    m.burstMs = burst;
    return m;
}

class RadarPanelRules : public ::testing::Test {
protected:
    // The current localization is shared by the process, so it is set before each test here
    // instead of relying on what ran earlier.
    void SetUp() override { L10n::sync(lookupAppLocalizations(u"en").value()); }
    const AppLocalizations& t() const { return L10n::current(); }
};

// A quick scan's progress is simply done / total. In a deep check the roll call fills 0 to 0.2 and
// listening the rest: 5 of 10 in the roll call gives 0.2 * 0.5 = 0.1, and 5 of 10 while listening
// gives 0.2 + 0.8 * 0.5 = 0.6. A total of zero gives 0 instead of a division, and 12 of 10 stays
// at 1. The state between passes needs the first-byte phase and a full, non-empty roll call,
// whether or not listening was asked for.
TEST_F(RadarPanelRules, ProgressGivesTheRollCallTheFirstFifthOfADeepCheck) {
    struct Case {
        RadioScanPhase phase;
        bool qualityWanted;
        std::int64_t rollDone, rollTotal, listenDone, listenTotal;
        double progress;
        bool betweenPasses;
    };
    const Case cases[] = {
        {RadioScanPhase::firstByte, false, 0, 10, 0, 0, 0.0, false},
        {RadioScanPhase::firstByte, false, 5, 10, 0, 0, 0.5, false},
        {RadioScanPhase::firstByte, false, 10, 10, 0, 0, 1.0, true},
        {RadioScanPhase::firstByte, true, 5, 10, 0, 0, 0.1, false},
        {RadioScanPhase::firstByte, true, 10, 10, 0, 0, 0.2, true},
        {RadioScanPhase::quality, true, 10, 10, 5, 10, 0.6, false},
        {RadioScanPhase::quality, true, 10, 10, 10, 10, 1.0, false},
        {RadioScanPhase::firstByte, false, 3, 0, 0, 0, 0.0, false},
        {RadioScanPhase::firstByte, false, 12, 10, 0, 0, 1.0, true},
    };
    for (const Case& c : cases) {
        RadioState state;
        state.scanPhase = c.phase;
        state.scanQualityEnabled = c.qualityWanted;
        state.scanFirstByteCompleted = c.rollDone;
        state.scanFirstByteTotal = c.rollTotal;
        state.scanQualityCompleted = c.listenDone;
        state.scanQualityTotal = c.listenTotal;
        const RadarPanelValues v = radarPanelValues(state, kNow);
        EXPECT_DOUBLE_EQ(v.progress, c.progress) << c.rollDone << "/" << c.rollTotal << " " << c.listenDone;
        EXPECT_EQ(v.betweenPasses, c.betweenPasses) << c.rollDone << "/" << c.rollTotal;
    }
}

TEST_F(RadarPanelRules, CountersSortSmoothFromStumblingAndNameTheFirstFastest) {
    RadioState state;
    state.scanPhase = RadioScanPhase::quality;
    state.stations = {radio::testStation("a", "Alpha"), radio::testStation("b", "Beta"), radio::testStation("c", "Gamma")};
    // The burst widens the gap a station may have: the same 2500 ms gap is smooth with a burst of
    // 600 ms and stumbling without one. The fourth address has no entry in the station list and
    // still counts as silent, so the counters come from the measurements.
    state.scanMeasurements = {
        {"http://radio.test/a", measured(true, 300, true, 2500, 600)},  // 2500 <= 2600: smooth
        {"http://radio.test/b", measured(true, 120, true, 2500)},       // no burst: stumbling
        {"http://radio.test/c", measured(true, 120, true, 0)},          // as fast, but later
        {"http://radio.test/d", measured(false, 5)},                    // silent, never fastest
    };
    const RadarPanelValues v = radarPanelValues(state, kNow);
    EXPECT_EQ(v.answered, 3);
    EXPECT_EQ(v.silent, 1);
    EXPECT_EQ(v.smooth, 2);
    EXPECT_EQ(v.stumbling, 1);
    // The silent station's 5 ms is ignored although it is the smallest value. Beta and Gamma tie
    // at 120, and the earlier one gives the name.
    EXPECT_EQ(v.fastestMs, 120);
    EXPECT_EQ(v.fastestName, QStringLiteral("Beta"));
    EXPECT_TRUE(v.hasResults);
}

TEST_F(RadarPanelRules, ClockRemainingTimeAndTheInfoLine) {
    // 125 s is 2 * 60 + 5. Below a minute the minutes part is dropped rather than shown as zero.
    EXPECT_EQ(radarClock(125s, t()), QStringLiteral("2 min 5 s"));
    EXPECT_EQ(radarClock(59s, t()), QStringLiteral("59 s"));
    RadioState state;
    state.scanPhase = RadioScanPhase::firstByte;
    state.scanFirstByteCompleted = 5;
    state.scanFirstByteTotal = 10;
    state.scanStartedAt = kNow - 40s;
    state.scanReceivedBytes = 100'000;
    RadarPanelValues v = radarPanelValues(state, kNow);
    EXPECT_EQ(v.elapsed, 40s);
    // The rest is projected from the pace so far: half done after 40 s leaves 40 * (1 - 0.5) / 0.5
    // = 40 s.
    EXPECT_EQ(v.remaining, 40s);
    RadarPanelTexts texts = radarPanelTexts(v, state, t());
    EXPECT_EQ(texts.title, QStringLiteral("STATION ROLL CALL"));
    EXPECT_EQ(texts.progress, QStringLiteral("5 of 10"));
    // 100 000 received bytes are too few to be mentioned, so the part about received data is left
    // out of the line.
    EXPECT_EQ(texts.info, QStringLiteral("elapsed 40 s · ~40 s left · network unknown"));
    // A megabyte is 1 048 576 bytes here, so this is exactly 1.5 MB.
    state.scanReceivedBytes = 3 * 1'048'576 / 2;
    state.scanNetwork = radio::RadioNetworkSnapshot{radio::RadioNetworkKind::ethernet, false};
    EXPECT_EQ(radarPanelTexts(radarPanelValues(state, kNow), state, t()).info,
              QStringLiteral("elapsed 40 s · ~40 s left · received 1.5 MB · Wired network"));
    // Not before 2 % progress and more than 2 s.
    state.scanStartedAt = kNow - 2s;
    EXPECT_EQ(radarPanelValues(state, kNow).remaining, std::nullopt);
    // Without a start time the elapsed time is zero, not an empty value.
    state.scanStartedAt.reset();
    EXPECT_EQ(radarPanelValues(state, kNow).elapsed, 0s);
}

TEST_F(RadarPanelRules, StatusAfterAStopAndTheIdleTexts) {
    RadioState state;
    state.scanPhase = RadioScanPhase::stopped;
    state.scanMeasurements = {{"http://radio.test/a", measured(true, 200)}};
    const RadarPanelTexts stopped = radarPanelTexts(radarPanelValues(state, kNow), state, t());
    EXPECT_EQ(stopped.title, QStringLiteral("AIR RADAR"));
    // The two spaces after "Snapshot" belong to the expected text for this state, which sets
    // nothing but the phase and one measurement.
    EXPECT_EQ(stopped.status, QStringLiteral("Snapshot  · stopped · quick response only · network unknown"));
    EXPECT_EQ(stopped.info, std::nullopt);
    state.scanPhase = RadioScanPhase::completed;
    state.scanQualityEnabled = true;
    EXPECT_TRUE(radioScanStatus(state, t()).contains(QStringLiteral("· response + smoothness ·")));
    // An error message replaces the whole status line, even with the phase at completed and
    // measurements present.
    state.scanErrorMessage = QStringLiteral("No network");
    EXPECT_EQ(radioScanStatus(state, t()), QStringLiteral("No network"));
    EXPECT_EQ(radioScanStatus(RadioState{}, t()), QStringLiteral("Quick — response time · deep — plus sound smoothness"));
    // The first flag says whether the panel is open, the second whether a scan runs. An open panel
    // keeps the plain label, so "RUNNING" appears just when the scan would otherwise be out of
    // sight.
    EXPECT_EQ(radarButtonLabel(false, true, t()), QStringLiteral("RUNNING"));
    EXPECT_EQ(radarButtonLabel(true, true, t()), QStringLiteral("RADAR"));
    EXPECT_EQ(radarButtonAccessibleName(false, true, t()), QStringLiteral("Radar is running — open window"));
    EXPECT_EQ(radarButtonAccessibleName(true, false, t()), QStringLiteral("Close radar window"));
}

// Steps a copy, so the caller's motion is untouched. The small margin keeps rounding in the summed
// time from adding a frame: 5 s is 300 steps.
EtherRadarSweepMotion runFor(std::optional<double> pace, double seconds, EtherRadarSweepMotion motion = {}) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) motion.stepped(pace, 1.0 / 60);
    return motion;
}

TEST(EtherRadarSweepMotion, PaceSetsTurnSpeedAndVisibility) {
    struct Case {
        std::optional<double> pace;
        double visibility;  // after 5 s
        double turnsPerSecondAfterwards;
    };
    // Speed is 0.2 turns a second for each unit of pace, up to a limit: 12 would give 2.4 but 1.6
    // is expected, the speed of pace 8. Visibility follows the pace and stops at 1.
    const Case cases[] = {{std::nullopt, 0.0, 0.0}, {1.0, 1.0, 0.2}, {0.5, 0.5, 0.1}, {12.0, 1.0, 1.6}};
    for (const Case& c : cases) {
        const EtherRadarSweepMotion settled = runFor(c.pace, 5.0);
        EXPECT_NEAR(settled.visibility, c.visibility, 0.01) << c.pace.value_or(-1);
        EtherRadarSweepMotion next = settled;
        next.stepped(c.pace, 0.1);
        // The remainder brings the difference into half a turn either way, so an angle that
        // wrapped during the step does no harm. The fastest case turns 0.16 in 0.1 s, well inside
        // that range.
        const double turned = std::remainder(next.angle - settled.angle, 2 * std::numbers::pi) / (2 * std::numbers::pi);
        EXPECT_NEAR(turned / 0.1, c.turnsPerSecondAfterwards, 0.005) << c.pace.value_or(-1);
    }
    // Never started: nothing to draw, and no step reports a change.
    EtherRadarSweepMotion idle;
    EXPECT_EQ(idle.stepped(std::nullopt, 1.0 / 60), std::nullopt);
}

TEST(EtherRadarSweepMotion, AFrameWithoutTimeChangesNothingAndAStoppedSweepFadesOut) {
    EtherRadarSweepMotion running = runFor(1.0, 2.0);
    const EtherRadarSweepMotion before = running;
    EXPECT_EQ(running.stepped(1.0, 0.0), std::nullopt);
    EXPECT_EQ(running, before);
    // The pace eases out over about 0.6 s and the sweep fades with it; a few seconds later it is gone.
    const EtherRadarSweepMotion faded = runFor(std::nullopt, 4.0, running);
    // Small bounds rather than zero, which leaves room for a remainder of the easing.
    EXPECT_LT(faded.visibility, 0.001);
    EXPECT_LT(faded.smoothedPace, 0.01);
}

}  // namespace
}  // namespace torvelina
