// Plans from every family: sections, budget, preamp, response and fingerprint.

#include "app/features/windows/audio/eq/windows_eq_plan_compiler.h"
#include "app/core/utils/fnv1a64.h"
#include "app/core/utils/value_errors.h"
#include "app/features/player/data/datasources/audio_engine.h"
#include "app/features/windows/audio/eq/parametric_eq_response.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using eq_test::node;

// The compiler, reading the plan of each document these tests compile (budget failures are
// tested on their own below).
struct PlanOfDocument {
    WindowsEqPlan compile(const WindowsEqDocument& document, double sampleRateHz,
                          WindowsEqPlanCompiler::Options options = {}) const {
        return WindowsEqPlanCompiler().compile(document, sampleRateHz, options).value();
    }
};
const PlanOfDocument compiler;

WindowsEqDocument radioFlat() {
    return WindowsEqDocument::flat(WindowsEqMode::parametric16, QStringLiteral("Radio flat"),
                                   QStringLiteral("radio_flat"));
}

WindowsEqDocument withPolicies(const WindowsEqDocument& document, WindowsEqHeadroomPolicy headroom,
                               WindowsEqLimiterPolicy limiter, double manualPreampDb = 0.0) {
    WindowsEqDocument::Fields fields = document.fields();
    fields.headroomPolicy = headroom;
    fields.limiterPolicy = limiter;
    fields.manualPreampDb = manualPreampDb;
    return WindowsEqDocument(fields);
}

TEST(WindowsEqPlanCompiler, TheStationFallbackPlan) {
    const WindowsEqPlan plan = compiler.compile(radioFlat(), 48000.0, {.computeResponse = false});
    EXPECT_TRUE(plan.sections.isEmpty());
    EXPECT_EQ(plan.preampDb, 0.0);
    EXPECT_EQ(plan.preampLinear, 1.0);
    EXPECT_EQ(plan.maximumBoostDb, 0.0);
    EXPECT_TRUE(plan.response.isEmpty());
    EXPECT_EQ(WindowsEqPlanCompiler::fingerprintText(plan.mode, false, 48000.0, 2, 0.0, plan.limiterPolicy,
                                                     -1.0, {}),
              QStringLiteral("eq-plan-v1|parametric16|false|48000.000000000000|2|0.0000000000000000|protect|"
                             "-1.0000000000000000|"));
    EXPECT_EQ(plan.id, QStringLiteral("5bd0deecb33518c8"));
    EXPECT_EQ(plan.channelCount, 2);
    EXPECT_EQ(plan.limiterCeilingDbfs, -1.0);
    EXPECT_EQ(plan.sampleRate, 48000.0);
    // The engine front's station plan is this one.
    EXPECT_EQ(player::windowsRadioFallbackPlan(), plan);
}

TEST(WindowsEqPlanCompiler, RefusesRatesOutsideTheRangeAndNegativeGenerations) {
    const WindowsEqDocument document = radioFlat();
    EXPECT_NO_THROW((void)compiler.compile(document, 8000.0));
    EXPECT_NO_THROW((void)compiler.compile(document, 768000.0));
    for (double rate : {7999.0, 768001.0, std::nan(""), double(INFINITY)}) {
        try {
            (void)compiler.compile(document, rate);
            ADD_FAILURE() << rate;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.name(), QStringLiteral("sampleRate"));
        }
    }
    try {
        (void)compiler.compile(document, 48000.0, {.generation = -1});
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument (generation): -1");
    }
    EXPECT_EQ(compiler.compile(document, 48000.0, {.generation = 7}).generation, 7);
}

TEST(WindowsEqPlanCompiler, ADisabledDocumentHasAFlatResponse) {
    WindowsEqDocument::Fields fields = eq_test::parametric({node(QStringLiteral("a"), 1000, 6)}).fields();
    fields.enabled = false;
    const WindowsEqPlan plan = compiler.compile(WindowsEqDocument(fields), 44100.0);
    EXPECT_TRUE(plan.sections.isEmpty());
    ASSERT_EQ(plan.response.size(), 512);
    for (const WindowsEqResponsePoint& p : plan.response) {
        EXPECT_EQ(p.eqGainDb, 0.0);
        EXPECT_EQ(p.outputGainDb, 0.0);
    }
    EXPECT_EQ(plan.response.first().frequencyHz, 20.0);
    EXPECT_EQ(plan.response.last().frequencyHz, 20000.0);
}

TEST(WindowsEqPlanCompiler, GraphicPointsBecomePeaksWithTheirBandQ) {
    const WindowsEqDocument silent =
        eq_test::pointCurve(WindowsEqMode::graphic10, [](double, int) { return 0.0; });
    EXPECT_TRUE(compiler.compile(silent, 48000.0).sections.isEmpty());

    WindowsEqDocument::Fields fields = eq_test::pointCurve(WindowsEqMode::graphic10, [](double f, int) {
                                           return f == 1000.0 ? 3.0 : 0.0;
                                       }).fields();
    fields.graphicPoints[5].enabled = false;  // the only boosted point
    EXPECT_TRUE(compiler.compile(WindowsEqDocument(fields), 48000.0).sections.isEmpty());

    // 16 kHz at 8 kHz is designed at 0.49 fs, with the Q of its nominal neighbours.
    const WindowsEqDocument treble =
        eq_test::pointCurve(WindowsEqMode::graphic10, [](double f, int) { return f == 16000.0 ? 4.0 : 0.0; });
    const WindowsEqPlan plan = compiler.compile(treble, 8000.0);
    ASSERT_EQ(plan.sections.size(), 1);
    EXPECT_EQ(plan.sections[0].id, QStringLiteral("graphic10_9"));
    EXPECT_EQ(plan.sections[0].band.frequencyHz, 3920.0);
    EXPECT_NEAR(plan.sections[0].band.quality, std::sqrt(2.0), 1e-12);
    EXPECT_EQ(plan.sections[0].band.type, audio::ParametricEqFilterType::peak);
    EXPECT_EQ(plan.fitRmsDb, 0.0);
}

TEST(WindowsEqPlanCompiler, NodesSortByFrequencyThenTypeThenId) {
    const WindowsEqPlan plan = compiler.compile(
        eq_test::parametric({node(QStringLiteral("z"), 2000, 1),
                             node(QStringLiteral("a"), 1000, 2, WindowsEqFilterType::highShelf),
                             node(QStringLiteral("c"), 1000, 1), node(QStringLiteral("b"), 1000, 1),
                             node(QStringLiteral("off"), 10, 5, WindowsEqFilterType::peak, 1, 1, false),
                             node(QStringLiteral("silent"), 20, 1e-10),
                             node(QStringLiteral("y"), 100, -2, WindowsEqFilterType::lowShelf)}),
        48000.0);
    QStringList order;
    for (const WindowsEqPlanSection& s : plan.sections) order.append(s.id);
    EXPECT_EQ(order, (QStringList{"y", "b", "c", "a", "z"}));
}

TEST(WindowsEqPlanCompiler, TheBudgetCountsTheLayeredNodes) {
    QList<WindowsEqParametricNode> nodes;
    for (int i = 0; i < 10; ++i)
        nodes.append(node(QStringLiteral("builtin_t_%1").arg(i), 32.0 * std::pow(2.0, i), 2));
    for (int i = 0; i < 14; ++i)
        nodes.append(node(QStringLiteral("fluid_%1").arg(i), 45.0 * std::pow(1.6, i), -1));
    EXPECT_EQ(compiler.compile(eq_test::parametric(nodes), 48000.0).sections.size(), 24);
    const Result<void> over = WindowsEqPlanCompiler::checkSectionBudget(WindowsEqMode::parametric24, 25);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.errorMessage(), "Bad state: Compiled section budget exceeded for parametric24: 25 > 24");
    EXPECT_TRUE(WindowsEqPlanCompiler::checkSectionBudget(WindowsEqMode::advanced128, 32).ok());
}

TEST(WindowsEqPlanCompiler, PreampFollowsTheHeadroomAndLimiterPolicies) {
    const WindowsEqDocument boost = eq_test::parametric({node(QStringLiteral("a"), 1000, 6)});
    const auto preampOf = [](const WindowsEqDocument& d) { return compiler.compile(d, 48000.0).preampDb; };
    EXPECT_EQ(preampOf(boost), 0.0);  // auto with protect: the limiter catches peaks
    const WindowsEqDocument unguarded =
        withPolicies(boost, WindowsEqHeadroomPolicy::automatic, WindowsEqLimiterPolicy::off);
    EXPECT_NEAR(preampOf(unguarded), -6.5, 1e-9);
    // The auto preamp is computed without a response too.
    EXPECT_NEAR(compiler.compile(unguarded, 48000.0, {.computeResponse = false}).preampDb, -6.5, 1e-9);
    EXPECT_EQ(compiler.compile(unguarded, 48000.0, {.computeResponse = false}).maximumBoostDb, 0.0);
    const WindowsEqDocument manual =
        withPolicies(boost, WindowsEqHeadroomPolicy::manual, WindowsEqLimiterPolicy::protect, -3.0);
    EXPECT_EQ(preampOf(manual), -3.0);
    EXPECT_EQ(preampOf(manual.copyWith({.enabled = false})), 0.0);
    EXPECT_EQ(preampOf(withPolicies(boost, WindowsEqHeadroomPolicy::off, WindowsEqLimiterPolicy::off)), 0.0);
    const WindowsEqPlan plan = compiler.compile(unguarded, 48000.0);
    EXPECT_NEAR(plan.preampLinear, std::pow(10.0, -6.5 / 20.0), 1e-12);
    EXPECT_NEAR(plan.maximumBoostDb, 6.0, 1e-9);
    for (const WindowsEqResponsePoint& p : plan.response)
        EXPECT_EQ(p.outputGainDb, p.eqGainDb + plan.preampDb);
}

TEST(WindowsEqPlanCompiler, TheIdHashesEverythingThatReachesTheSound) {
    const WindowsEqDocument document =
        eq_test::parametric({node(QStringLiteral("b"), 1000, 2.5, WindowsEqFilterType::peak, 0.707),
                             node(QStringLiteral("a"), 100, -3, WindowsEqFilterType::lowShelf, 1, 0.5)});
    const WindowsEqPlan plan = compiler.compile(document, 44100.0);
    const QString text = QStringLiteral(
        "eq-plan-v1|parametric24|true|44100.000000000000|2|0.0000000000000000|protect|-1.0000000000000000|"
        "a|lowShelf|100.00000000000000|-3.0000000000000000|1.0000000000000000|0.50000000000000000;"
        "b|peak|1000.0000000000000|2.5000000000000000|0.70699999999999996|1.0000000000000000;");
    EXPECT_EQ(WindowsEqPlanCompiler::fingerprintText(plan.mode, true, plan.sampleRate, 2, plan.preampDb,
                                                     plan.limiterPolicy, -1.0, plan.sections),
              text);
    EXPECT_EQ(plan.id, fnv1a64Hex(text));
    EXPECT_NE(compiler.compile(document, 48000.0).id, plan.id);
    EXPECT_NE(
        compiler
            .compile(withPolicies(document, WindowsEqHeadroomPolicy::automatic, WindowsEqLimiterPolicy::off),
                     44100.0)
            .id,
        plan.id);
    // The response is not part of the sound.
    EXPECT_EQ(compiler.compile(document, 44100.0, {.computeResponse = false}).id, plan.id);
}

TEST(WindowsEqPlanCompiler, AdvancedDocumentsAreFitted) {
    const WindowsEqDocument curve =
        eq_test::pointCurve(WindowsEqMode::advanced128, [](double f, int) { return f < 200.0 ? 6.0 : 0.0; });
    const WindowsEqPlan plan = compiler.compile(curve, 48000.0);
    EXPECT_GT(plan.sections.size(), 0);
    EXPECT_LE(plan.sections.size(), 32);
    EXPECT_GT(plan.fitRmsDb, 0.0);
    EXPECT_TRUE(plan.sections[0].id.startsWith(QStringLiteral("advanced_fit_")));
    QList<audio::ParametricEqBand> bands;
    for (const WindowsEqPlanSection& s : plan.sections) bands.append(s.band);
    EXPECT_NEAR(ParametricEqResponse::gainDbAt(bands, 50.0, 48000.0), 6.0, 1.0);
    EXPECT_NEAR(ParametricEqResponse::gainDbAt(bands, 2000.0, 48000.0), 0.0, 1.0);
}

}  // namespace
