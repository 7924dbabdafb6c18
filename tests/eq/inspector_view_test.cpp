// What the SIGNAL CONTROL inspector tells, from the equalizer's state and the engine's report:
// the STATUS tile's order of precedence, the queued and live gains, the peak guard's readings,
// the balance offset and the verdict line.

#include "app/core/localization/l10n.h"
#include "app/features/eq/presentation/pages/inspector_view.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using native_audio::DynamicAudioState;

// The sections keep their default values, because these tests depend only on how many there are
// and on the preamp.
eq::EqPlan planWith(int sections, double preampDb) {
    eq::EqPlan plan;
    plan.preampDb = preampDb;
    for (int i = 0; i < sections; ++i) plan.sections.append(eq::EqPlanSection{});
    return plan;
}

// Builds a state that has finished loading with its document switched on, so that the status is
// decided by the plan, the effects and whatever a test copies in on top. It carries no engine
// report until a test adds one.
EqState enabledWith(const eq::EqPlan& plan, EqEffectValues effects = {}) {
    return EqState::initial(effects).copyWith({.document = EqState::defaultDocument().copyWith({.enabled = true}),
                                               .appliedPlan = plan,
                                               .isLoading = false});
}

// loaded is set before shape runs, so a test only writes the readings it cares about and could
// still switch loaded off. The plain function pointer accepts only lambdas that capture nothing.
NativeState engine(void (*shape)(DynamicAudioState&)) {
    auto state = std::make_shared<DynamicAudioState>();
    state->loaded = true;
    shape(*state);
    return state;
}

class InspectorViewTest : public ::testing::Test {
protected:
    l10n::AppLocalizationsPtr texts = lookupAppLocalizations(u"en").value();
    InspectorView of(const EqState& state, double balanceDb = 0.0) const {
        return InspectorView::of(state, balanceDb, *texts);
    }
};

// The failed state keeps its error while the loading and applying flags are laid over it, so each
// row shows which condition wins when several hold at once.
TEST_F(InspectorViewTest, StatusPrefersLoadingThenApplyingThenTheErrorThenWhatRuns) {
    const EqState active = enabledWith(planWith(2, 0.0));
    const EqState failed = active.copyWith({.errorMessage = std::optional<QString>(QStringLiteral("broke"))});
    EqEffectValues reverb;
    reverb.isReverbEnabled = true;
    struct Case {
        EqState state;
        const char* status;
        InspectorView::Tone tone;
    };
    // The last four rows have no error. An effect requested over an empty plan is queued, as no
    // engine report confirms it; an empty plan alone is direct, but a preamp of -3 dB is enough to
    // make it active without any section.
    const Case cases[] = {
        {failed.copyWith({.isLoading = true, .isApplying = true}), "LOADING", InspectorView::Tone::active},
        {failed.copyWith({.isApplying = true}), "APPLYING", InspectorView::Tone::active},
        {failed.copyWith({.isDynamicEqTransitioning = true}), "APPLYING", InspectorView::Tone::active},
        {failed, "Error", InspectorView::Tone::active},
        {active, "ACTIVE", InspectorView::Tone::active},
        {enabledWith(planWith(0, 0.0), reverb), "QUEUED", InspectorView::Tone::queued},
        {enabledWith(planWith(0, 0.0)), "DIRECT", InspectorView::Tone::idle},
        {enabledWith(planWith(0, -3.0)), "ACTIVE", InspectorView::Tone::active},
    };
    for (const Case& c : cases) {
        const InspectorView view = of(c.state);
        EXPECT_EQ(view.left[0].label, QStringLiteral("STATUS"));
        EXPECT_EQ(view.left[0].value, QString::fromUtf8(c.status));
        EXPECT_EQ(view.tone, c.tone) << c.status;
    }
}

TEST_F(InspectorViewTest, AnEmptyPlanWithoutPreampIsBypassAndTheGuardHoldsNoHeadroom) {
    const InspectorView view = of(enabledWith(planWith(0, 0.0)));
    EXPECT_EQ(view.left[0].value, QStringLiteral("DIRECT"));
    EXPECT_EQ(view.statusLine, QStringLiteral("BYPASS"));
    EXPECT_EQ(view.left[2].value, QStringLiteral("BYPASS")) << "the peak guard is on by default";
    // Three sections at 0 dB preamp already make the guard report headroom, so it is the presence
    // of sections that counts here, not a gain.
    EXPECT_EQ(of(enabledWith(planWith(3, 0.0))).left[2].value, QStringLiteral("HEADROOM"));
    EXPECT_EQ(of(enabledWith(planWith(3, 0.0))).statusLine, QStringLiteral("COMPATIBLE EQ ACTIVE"));
    for (const InspectorMetric& gain : view.right) EXPECT_EQ(gain.value, QStringLiteral("BYPASS")) << gain.label.toStdString();
}

TEST_F(InspectorViewTest, RequestsQueueUntilTheEngineRunsThemAndThenShowTheirGains) {
    EqEffectValues effects;
    effects.isDynamicEqEnabled = true;
    effects.isCompressorEnabled = true;
    effects.isFixedGainEnabled = true;
    effects.fixedGainDb = 2.5;
    // The same request is viewed twice: first without an engine report, where everything asked for
    // is queued, then with one that confirms it.
    const EqState requested = enabledWith(planWith(1, 0.0), effects);
    const InspectorView queued = of(requested);
    EXPECT_EQ(queued.right[0].value, QStringLiteral("QUEUED"));
    EXPECT_TRUE(queued.right[0].queued);
    EXPECT_EQ(queued.right[1].value, QStringLiteral("QUEUED"));
    EXPECT_EQ(queued.right[2].value, QStringLiteral("QUEUED"));
    EXPECT_EQ(queued.statusLine, QStringLiteral("DSP QUEUED"));
    EXPECT_EQ(queued.left[2].value, QStringLiteral("QUEUED"));

    // The report confirms the dynamic equalizer and the compressor but says nothing about the
    // fixed gain. That tile therefore takes its number from the requested 2.5 dB once the engine
    // is loaded.
    const InspectorView live = of(requested.copyWith({.dynamicAudioState = engine([](DynamicAudioState& e) {
        e.dynamicEnabled = e.compressorEnabled = true;
        e.dynamicTelemetry.appliedGainDb = -1.234;
        e.dynamicTelemetry.isLearning = true;
        e.compressorAppliedGainDb = -0.5;
        e.limiterGainDb = -0.25;
    })}));
    // Measured gains are printed with two decimals, so -1.234 becomes -1.23 and -0.5 becomes
    // -0.50, while the fixed gain has one decimal and an explicit plus sign.
    EXPECT_EQ(live.right[0].value, QStringLiteral("-1.23 dB"));
    EXPECT_TRUE(live.right[0].active);
    EXPECT_EQ(live.right[1].value, QStringLiteral("+2.5 dB"));
    EXPECT_EQ(live.right[2].value, QStringLiteral("-0.50 dB"));
    // With the guard on, its tile shows the limiter's gain as soon as the engine reports.
    EXPECT_EQ(live.left[2].value, QStringLiteral("-0.25 dB"));
    EXPECT_EQ(live.statusLine, QStringLiteral("DYNAMIC DSP · LEARNING"));
}

TEST_F(InspectorViewTest, WithTheGuardOffClippingIsAWarningAndTheBalanceOffsetShowsOffCentre) {
    EqEffectValues unguarded;
    unguarded.isPeakGuardEnabled = false;
    const EqState state = enabledWith(planWith(1, 0.0), unguarded);
    EXPECT_EQ(of(state).left[2].value, QStringLiteral("OFF")) << "no engine report counts as no clipping";
    // With the guard off, the same tile turns into a clip counter: 12 clipped frames replace OFF
    // and raise the warning.
    const InspectorView clipped =
        of(state.copyWith({.dynamicAudioState = engine([](DynamicAudioState& e) { e.clippedFrames = 12; })}));
    EXPECT_EQ(clipped.left[2].value, QStringLiteral("CLIP 12"));
    EXPECT_TRUE(clipped.left[2].warning);

    // An offset of 0.04 dB would print as 0.0, and the view leaves the balance entry out
    // altogether.
    EXPECT_FALSE(of(state, 0.04).balanceOffset);
    // The sign selects the side and the size is rounded to one decimal: -1.46 becomes LEFT with
    // 1.5 dB.
    const InspectorView left = of(state, -1.46);
    // This has to stop the test on failure, since the next lines dereference the optional.
    ASSERT_TRUE(left.balanceOffset);
    EXPECT_EQ(left.balanceOffset->value, QStringLiteral("LEFT +1.5 dB"));
    EXPECT_TRUE(left.balanceOffset->warning);
}

}  // namespace
}  // namespace torvelina
