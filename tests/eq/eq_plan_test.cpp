// The derived plans the controller sends: guard off, extra gain, static EQ bypassed.

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_plan_compiler.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::eq;

// The limiter argument also decides the preamp: off gives -6.5 dB for this 6 dB peak, while
// protect leaves it at 0.
EqPlan boostedPlan(EqLimiterPolicy limiter) {
    return EqPlanCompiler()
        .compile(
            eq_test::parametric({eq_test::node(QStringLiteral("a"), 1000, 6)}, EqMode::parametric24, limiter),
            48000.0)
        .value();
}

TEST(EqPlan, WithoutPeakGuard) {
    const EqPlan guarded = boostedPlan(EqLimiterPolicy::protect);
    const EqPlan free = guarded.withoutPeakGuard();
    EXPECT_EQ(free.limiterPolicy, EqLimiterPolicy::off);
    // The id is extended with a suffix and not hashed again, so a derived plan can be traced to
    // its source but never shares its id.
    EXPECT_EQ(free.id, guarded.id + QStringLiteral("-no-guard"));
    EXPECT_EQ(free.sections, guarded.sections);
    // Repeating the call changes nothing, not even by adding a second suffix.
    EXPECT_EQ(free.withoutPeakGuard(), free);
    // Here the policy is already off, but the added gain has forced protection on. Removing the
    // guard must therefore look at that flag as well as the policy. The suffixes pile up in call
    // order.
    const EqPlan forced = boostedPlan(EqLimiterPolicy::off).withAdditionalGainDb(1.0);
    EXPECT_TRUE(forced.withoutPeakGuard().id.endsWith(QStringLiteral("-gain-1.000-no-guard")));
    EXPECT_FALSE(forced.withoutPeakGuard().forcePeakProtection);
}

TEST(EqPlan, WithAdditionalGain) {
    const EqPlan plan = boostedPlan(EqLimiterPolicy::off);
    ASSERT_NEAR(plan.preampDb, -6.5, 1e-9);
    const EqPlan louder = plan.withAdditionalGainDb(1.5);
    // -6.5 + 1.5 = -5.0; the linear factor, the maximum boost and the output response have to
    // follow the same shift.
    EXPECT_NEAR(louder.preampDb, -5.0, 1e-9);
    EXPECT_NEAR(louder.preampLinear, std::pow(10.0, -5.0 / 20.0), 1e-12);
    EXPECT_NEAR(louder.maximumBoostDb, plan.maximumBoostDb + 1.5, 1e-12);
    EXPECT_EQ(louder.id, plan.id + QStringLiteral("-gain-1.500"));
    // Louder output may clip, so protection is demanded by a separate flag while the chosen policy
    // stays off.
    EXPECT_TRUE(louder.forcePeakProtection);
    EXPECT_EQ(louder.limiterPolicy, EqLimiterPolicy::off);
    // The extra gain acts after the equalizer: the filter curve stays put and only the output
    // curve rises.
    EXPECT_EQ(louder.response[100].eqGainDb, plan.response[100].eqGainDb);
    EXPECT_EQ(louder.response[100].outputGainDb, plan.response[100].outputGainDb + 1.5);
    // A gain of 0 is valid and gives an equal plan, with no id suffix and no forced protection.
    EXPECT_EQ(plan.withAdditionalGainDb(0.0), plan);
    // One value just outside each end of 0..6, plus NaN, which simple range comparisons can miss.
    for (double bad : {6.01, -0.1, std::nan("")}) {
        try {
            (void)plan.withAdditionalGainDb(bad);
            ADD_FAILURE() << bad;
        } catch (const ArgumentError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Invalid argument (gainDb): must be finite and inside 0..6 dB: ")));
        }
    }
}

TEST(EqPlan, WithoutStaticEq) {
    const EqPlan plan = boostedPlan(EqLimiterPolicy::off);
    const EqPlan bypass = plan.withoutStaticEq();
    EXPECT_TRUE(bypass.sections.isEmpty());
    EXPECT_EQ(bypass.preampDb, 0.0);
    EXPECT_EQ(bypass.preampLinear, 1.0);
    EXPECT_EQ(bypass.maximumBoostDb, 0.0);
    EXPECT_EQ(bypass.id, plan.id + QStringLiteral("-static-bypass"));
    // The bypassed plan keeps the frequency grid and sets the gains to zero, so a graph can still
    // be drawn from it.
    ASSERT_EQ(bypass.response.size(), 512);
    EXPECT_EQ(bypass.response[7].frequencyHz, plan.response[7].frequencyHz);
    EXPECT_EQ(bypass.response[7].eqGainDb, 0.0);
    EXPECT_EQ(bypass.response[7].outputGainDb, 0.0);
    EXPECT_EQ(bypass.withoutStaticEq(), bypass);
    // A plan with nothing to bypass comes back unchanged, so its id gains no suffix.
    const EqPlan flat =
        EqPlanCompiler()
            .compile(EqDocument::flat(EqMode::graphic10, QStringLiteral("F"), QStringLiteral("f")), 48000.0)
            .value();
    EXPECT_EQ(flat.withoutStaticEq(), flat);
}

}  // namespace
