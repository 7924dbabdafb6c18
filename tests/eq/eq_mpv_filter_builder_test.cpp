// The media-player filter string of a plan.

#include "app/features/windows/audio/eq/windows_eq_mpv_filter_builder.h"
#include "app/features/windows/audio/eq/windows_eq_plan_compiler.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using audio::ParametricEqBand;
using audio::ParametricEqFilterType;

WindowsEqPlan planOf(QList<ParametricEqBand> bands, double preampDb = 0.0) {
    WindowsEqPlan plan;
    plan.preampDb = preampDb;
    for (const ParametricEqBand& band : bands) plan.sections.append({QStringLiteral("s"), band, {}});
    return plan;
}

TEST(WindowsEqMpvFilterBuilder, NumbersHaveSixDecimalsWithoutTrailingZeros) {
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(1000.0), QStringLiteral("1000"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(4.21), QStringLiteral("4.21"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(0.0), QStringLiteral("0"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(-3.25), QStringLiteral("-3.25"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(0.0000004), QStringLiteral("0"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(31.25), QStringLiteral("31.25"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(4.472136), QStringLiteral("4.472136"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::number(100.0), QStringLiteral("100"));
}

TEST(WindowsEqMpvFilterBuilder, OnePeak) {
    EXPECT_EQ(WindowsEqMpvFilterBuilder::build(
                  planOf({{ParametricEqFilterType::peak, 1000.0, 3.5, 1.41421356, 1.0, true}})),
              QStringLiteral("lavfi=[equalizer=f=1000:t=q:w=1.414214:g=3.5]"));
}

TEST(WindowsEqMpvFilterBuilder, ShelvesAreCarriedWithTheirSlope) {
    EXPECT_EQ(WindowsEqMpvFilterBuilder::build(
                  planOf({{ParametricEqFilterType::lowShelf, 120.0, 4.0, 1.0, 0.5, true}})),
              QStringLiteral("lavfi=[lowshelf=f=120:t=s:w=0.5:g=4]"));
    EXPECT_EQ(WindowsEqMpvFilterBuilder::build(
                  planOf({{ParametricEqFilterType::highShelf, 8000.0, -2.5, 3.0, 1.0, true}})),
              QStringLiteral("lavfi=[highshelf=f=8000:t=s:w=1:g=-2.5]"));
}

TEST(WindowsEqMpvFilterBuilder, NoSectionsNoFilterWhateverThePreamp) {
    EXPECT_EQ(WindowsEqMpvFilterBuilder::build(planOf({})), QString());
    EXPECT_EQ(WindowsEqMpvFilterBuilder::build(planOf({}, -6.5)), QString());
}

TEST(WindowsEqMpvFilterBuilder, SectionsKeepThePlanOrder) {
    const WindowsEqPlan plan =
        WindowsEqPlanCompiler()
            .compile(
                eq_test::parametric(
                    {eq_test::node(QStringLiteral("hi"), 9000, 2, WindowsEqFilterType::highShelf, 1, 0.7),
                     eq_test::node(QStringLiteral("mid"), 1000, -3, WindowsEqFilterType::peak, 2),
                     eq_test::node(QStringLiteral("lo"), 80, 5, WindowsEqFilterType::lowShelf, 1, 1)}),
                48000.0)
            .value();
    EXPECT_EQ(WindowsEqMpvFilterBuilder::build(plan),
              QStringLiteral("lavfi=[lowshelf=f=80:t=s:w=1:g=5,equalizer=f=1000:t=q:w=2:g=-3,"
                             "highshelf=f=9000:t=s:w=0.7:g=2]"));
}

}  // namespace
