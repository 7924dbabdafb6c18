// The media-player filter string of a plan.

#include "app/features/eq/domain/eq_mpv_filter_builder.h"
#include "app/features/eq/domain/eq_plan_compiler.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using audio::ParametricEqBand;
using audio::ParametricEqFilterType;

// Builds a plan by hand, so the builder can be tested without the compiler's sorting and dropping
// of bands. The bands keep the order given, and the sections all share the id "s".
EqPlan planOf(QList<ParametricEqBand> bands, double preampDb = 0.0) {
    EqPlan plan;
    plan.preampDb = preampDb;
    for (const ParametricEqBand& band : bands) plan.sections.append({QStringLiteral("s"), band, {}});
    return plan;
}

// 0.0000004 is under half of the sixth decimal, so it rounds to 0.000000 and is then stripped to
// "0". The 1000 and 100 cases guard the zeros before the decimal point, which stripping must leave
// alone.
TEST(EqMpvFilterBuilder, NumbersHaveSixDecimalsWithoutTrailingZeros) {
    EXPECT_EQ(EqMpvFilterBuilder::number(1000.0), QStringLiteral("1000"));
    EXPECT_EQ(EqMpvFilterBuilder::number(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(EqMpvFilterBuilder::number(4.21), QStringLiteral("4.21"));
    EXPECT_EQ(EqMpvFilterBuilder::number(0.0), QStringLiteral("0"));
    EXPECT_EQ(EqMpvFilterBuilder::number(-3.25), QStringLiteral("-3.25"));
    EXPECT_EQ(EqMpvFilterBuilder::number(0.0000004), QStringLiteral("0"));
    EXPECT_EQ(EqMpvFilterBuilder::number(31.25), QStringLiteral("31.25"));
    EXPECT_EQ(EqMpvFilterBuilder::number(4.472136), QStringLiteral("4.472136"));
    EXPECT_EQ(EqMpvFilterBuilder::number(100.0), QStringLiteral("100"));
}

// A peak writes its quality as the width (t=q), rounded from 1.41421356 to 1.414214; its shelf
// slope does not appear.
TEST(EqMpvFilterBuilder, OnePeak) {
    EXPECT_EQ(EqMpvFilterBuilder::build(
                  planOf({{ParametricEqFilterType::peak, 1000.0, 3.5, 1.41421356, 1.0, true}})),
              QStringLiteral("lavfi=[equalizer=f=1000:t=q:w=1.414214:g=3.5]"));
}

TEST(EqMpvFilterBuilder, ShelvesAreCarriedWithTheirSlope) {
    EXPECT_EQ(
        EqMpvFilterBuilder::build(planOf({{ParametricEqFilterType::lowShelf, 120.0, 4.0, 1.0, 0.5, true}})),
        QStringLiteral("lavfi=[lowshelf=f=120:t=s:w=0.5:g=4]"));
    // Quality 3 with slope 1 gives w=1, so mixing up the two values would show here too.
    EXPECT_EQ(EqMpvFilterBuilder::build(
                  planOf({{ParametricEqFilterType::highShelf, 8000.0, -2.5, 3.0, 1.0, true}})),
              QStringLiteral("lavfi=[highshelf=f=8000:t=s:w=1:g=-2.5]"));
}

TEST(EqMpvFilterBuilder, NoSectionsNoFilterWhateverThePreamp) {
    // Qt treats a null and an empty QString as equal, so either would pass.
    EXPECT_EQ(EqMpvFilterBuilder::build(planOf({})), QString());
    EXPECT_EQ(EqMpvFilterBuilder::build(planOf({}, -6.5)), QString());
}

TEST(EqMpvFilterBuilder, SectionsKeepThePlanOrder) {
    // The nodes go in from high to low frequency; the compiler sorts them, and the builder joins
    // the sections with commas in that order inside one lavfi graph.
    const EqPlan plan =
        EqPlanCompiler()
            .compile(eq_test::parametric(
                         {eq_test::node(QStringLiteral("hi"), 9000, 2, EqFilterType::highShelf, 1, 0.7),
                          eq_test::node(QStringLiteral("mid"), 1000, -3, EqFilterType::peak, 2),
                          eq_test::node(QStringLiteral("lo"), 80, 5, EqFilterType::lowShelf, 1, 1)}),
                     48000.0)
            .value();
    EXPECT_EQ(EqMpvFilterBuilder::build(plan),
              QStringLiteral("lavfi=[lowshelf=f=80:t=s:w=1:g=5,equalizer=f=1000:t=q:w=2:g=-3,"
                             "highshelf=f=9000:t=s:w=0.7:g=2]"));
}

}  // namespace
