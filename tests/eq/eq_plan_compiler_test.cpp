// Plans from every family: sections, budget, preamp, response and fingerprint.

#include "app/features/eq/domain/eq_plan_compiler.h"
#include "app/core/utils/fnv1a64.h"
#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/parametric_eq_response.h"
#include "app/features/playback/data/datasources/audio_engine.h"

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
    // Unwraps the result without checking it, so it suits only documents that compile. An
    // ArgumentError thrown by the compiler passes through, which the refusal tests rely on.
    EqPlan compile(const EqDocument& document, double sampleRateHz,
                   EqPlanCompiler::Options options = {}) const {
        return EqPlanCompiler().compile(document, sampleRateHz, options).value();
    }
};
const PlanOfDocument compiler;

EqDocument radioFlat() {
    return EqDocument::flat(EqMode::parametric16, QStringLiteral("Radio flat"), QStringLiteral("radio_flat"));
}

// Copies the document's fields, replaces three and builds a new document, leaving the original as
// it was. The manual preamp is overwritten even when the argument is left out: it then becomes 0.
EqDocument withPolicies(const EqDocument& document, EqHeadroomPolicy headroom, EqLimiterPolicy limiter,
                        double manualPreampDb = 0.0) {
    EqDocument::Fields fields = document.fields();
    fields.headroomPolicy = headroom;
    fields.limiterPolicy = limiter;
    fields.manualPreampDb = manualPreampDb;
    return EqDocument(fields);
}

TEST(EqPlanCompiler, TheStationFallbackPlan) {
    // With the response switched off, the point list stays empty and the maximum boost stays 0.
    const EqPlan plan = compiler.compile(radioFlat(), 48000.0, {.computeResponse = false});
    EXPECT_TRUE(plan.sections.isEmpty());
    EXPECT_EQ(plan.preampDb, 0.0);
    EXPECT_EQ(plan.preampLinear, 1.0);
    EXPECT_EQ(plan.maximumBoostDb, 0.0);
    EXPECT_TRUE(plan.response.isEmpty());
    // The fields are joined with "|" and the section list comes last, so a plan without sections
    // ends in a bare "|". Numbers carry 17 significant digits, enough to tell any two different
    // doubles apart.
    EXPECT_EQ(
        EqPlanCompiler::fingerprintText(plan.mode, false, 48000.0, 2, 0.0, plan.limiterPolicy, -1.0, {}),
        QStringLiteral("eq-plan-v1|parametric16|false|48000.000000000000|2|0.0000000000000000|protect|"
                       "-1.0000000000000000|"));
    // The id is pinned as a literal, so a change to the field order, the number format or the hash
    // fails here even if the code stays consistent with itself.
    EXPECT_EQ(plan.id, QStringLiteral("5bd0deecb33518c8"));
    EXPECT_EQ(plan.channelCount, 2);
    EXPECT_EQ(plan.limiterCeilingDbfs, -1.0);
    EXPECT_EQ(plan.sampleRate, 48000.0);
    // The engine front's station plan is this one.
    EXPECT_EQ(playback::radioFallbackPlan(), plan);
}

TEST(EqPlanCompiler, RefusesRatesOutsideTheRangeAndNegativeGenerations) {
    const EqDocument document = radioFlat();
    // Both ends of the range, 8000 and 768000 Hz, are accepted.
    EXPECT_NO_THROW((void)compiler.compile(document, 8000.0));
    EXPECT_NO_THROW((void)compiler.compile(document, 768000.0));
    // NaN compares false with both limits, so a check written only as "below minimum or above
    // maximum" would let it through.
    for (double rate : {7999.0, 768001.0, std::nan(""), double(INFINITY)}) {
        try {
            (void)compiler.compile(document, rate);
            // Reached only when no exception was thrown. A different exception type is not caught
            // here and fails the test by itself.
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

TEST(EqPlanCompiler, ADisabledDocumentHasAFlatResponse) {
    EqDocument::Fields fields = eq_test::parametric({node(QStringLiteral("a"), 1000, 6)}).fields();
    // The 6 dB node stays in the document, so the empty section list below comes from this flag
    // and not from a lack of nodes.
    fields.enabled = false;
    const EqPlan plan = compiler.compile(EqDocument(fields), 44100.0);
    EXPECT_TRUE(plan.sections.isEmpty());
    // A disabled document still gets its full grid of points, all at zero gain. The size is
    // asserted because first() and last() below need a non-empty list.
    ASSERT_EQ(plan.response.size(), 512);
    for (const EqResponsePoint& p : plan.response) {
        EXPECT_EQ(p.eqGainDb, 0.0);
        EXPECT_EQ(p.outputGainDb, 0.0);
    }
    EXPECT_EQ(plan.response.first().frequencyHz, 20.0);
    EXPECT_EQ(plan.response.last().frequencyHz, 20000.0);
}

TEST(EqPlanCompiler, GraphicPointsBecomePeaksWithTheirBandQ) {
    // The callback gets each point's frequency and index and returns its gain. A point at 0 dB
    // yields no section.
    const EqDocument silent = eq_test::pointCurve(EqMode::graphic10, [](double, int) { return 0.0; });
    EXPECT_TRUE(compiler.compile(silent, 48000.0).sections.isEmpty());

    EqDocument::Fields fields = eq_test::pointCurve(EqMode::graphic10, [](double f, int) {
                                    return f == 1000.0 ? 3.0 : 0.0;
                                }).fields();
    // Index 5 is the 1000 Hz point, so a disabled point is dropped even though its gain is 3 dB.
    fields.graphicPoints[5].enabled = false;  // the only boosted point
    EXPECT_TRUE(compiler.compile(EqDocument(fields), 48000.0).sections.isEmpty());

    // 16 kHz at 8 kHz is designed at 0.49 fs, with the Q of its nominal neighbours.
    const EqDocument treble =
        eq_test::pointCurve(EqMode::graphic10, [](double f, int) { return f == 16000.0 ? 4.0 : 0.0; });
    // 0.49 * 8000 gives the 3920 Hz expected below. Only the frequency moves: the quality still
    // comes from octave spacing, where the edges lie at f/sqrt(2) and f*sqrt(2), the width is
    // f/sqrt(2), and so the quality is sqrt(2).
    const EqPlan plan = compiler.compile(treble, 8000.0);
    ASSERT_EQ(plan.sections.size(), 1);
    EXPECT_EQ(plan.sections[0].id, QStringLiteral("graphic10_9"));
    EXPECT_EQ(plan.sections[0].band.frequencyHz, 3920.0);
    EXPECT_NEAR(plan.sections[0].band.quality, std::sqrt(2.0), 1e-12);
    EXPECT_EQ(plan.sections[0].band.type, audio::ParametricEqFilterType::peak);
    // Graphic points map straight to peaks, so there is no fitting error to report.
    EXPECT_EQ(plan.fitRmsDb, 0.0);
}

TEST(EqPlanCompiler, NodesSortByFrequencyThenTypeThenId) {
    // Three nodes share 1000 Hz to exercise the tie-breaks. Peaks "b" and "c" precede the high
    // shelf "a", although "a" sorts first by id, so type outranks id. "off" is dropped as
    // disabled, and "silent" because a gain of 1e-10 dB counts as zero.
    const EqPlan plan = compiler.compile(
        eq_test::parametric({node(QStringLiteral("z"), 2000, 1),
                             node(QStringLiteral("a"), 1000, 2, EqFilterType::highShelf),
                             node(QStringLiteral("c"), 1000, 1), node(QStringLiteral("b"), 1000, 1),
                             node(QStringLiteral("off"), 10, 5, EqFilterType::peak, 1, 1, false),
                             node(QStringLiteral("silent"), 20, 1e-10),
                             node(QStringLiteral("y"), 100, -2, EqFilterType::lowShelf)}),
        48000.0);
    QStringList order;
    for (const EqPlanSection& s : plan.sections) order.append(s.id);
    EXPECT_EQ(order, (QStringList{"y", "b", "c", "a", "z"}));
}

TEST(EqPlanCompiler, TheBudgetCountsTheLayeredNodes) {
    QList<EqParametricNode> nodes;
    for (int i = 0; i < 10; ++i)
        nodes.append(node(QStringLiteral("builtin_t_%1").arg(i), 32.0 * std::pow(2.0, i), 2));
    for (int i = 0; i < 14; ++i)
        nodes.append(node(QStringLiteral("fluid_%1").arg(i), 45.0 * std::pow(1.6, i), -1));
    // 10 + 14 nodes fill the limit of 24 exactly, so the limit is inclusive.
    EXPECT_EQ(compiler.compile(eq_test::parametric(nodes), 48000.0).sections.size(), 24);
    // The budget check reports failure through a Result instead of throwing, and it can be called
    // with a bare count. The limit depends on the mode: 25 is too many for parametric24, while 32
    // passes for advanced128.
    const Result<void> over = EqPlanCompiler::checkSectionBudget(EqMode::parametric24, 25);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.errorMessage(), "Bad state: Compiled section budget exceeded for parametric24: 25 > 24");
    EXPECT_TRUE(EqPlanCompiler::checkSectionBudget(EqMode::advanced128, 32).ok());
}

TEST(EqPlanCompiler, PreampFollowsTheHeadroomAndLimiterPolicies) {
    const EqDocument boost = eq_test::parametric({node(QStringLiteral("a"), 1000, 6)});
    const auto preampOf = [](const EqDocument& d) { return compiler.compile(d, 48000.0).preampDb; };
    EXPECT_EQ(preampOf(boost), 0.0);  // auto with protect: the limiter catches peaks
    const EqDocument unguarded = withPolicies(boost, EqHeadroomPolicy::automatic, EqLimiterPolicy::off);
    // With no limiter to catch peaks, the automatic preamp cancels the 6 dB boost and adds a
    // margin of 0.5 dB: -(6 + 0.5) = -6.5.
    EXPECT_NEAR(preampOf(unguarded), -6.5, 1e-9);
    // The auto preamp is computed without a response too.
    EXPECT_NEAR(compiler.compile(unguarded, 48000.0, {.computeResponse = false}).preampDb, -6.5, 1e-9);
    // A maximum boost of 0 therefore does not prove that a plan is flat: this one boosts by 6 dB,
    // but its response was not computed.
    EXPECT_EQ(compiler.compile(unguarded, 48000.0, {.computeResponse = false}).maximumBoostDb, 0.0);
    const EqDocument manual = withPolicies(boost, EqHeadroomPolicy::manual, EqLimiterPolicy::protect, -3.0);
    EXPECT_EQ(preampOf(manual), -3.0);
    // A disabled document ignores its manual preamp as well as its nodes.
    EXPECT_EQ(preampOf(manual.copyWith({.enabled = false})), 0.0);
    EXPECT_EQ(preampOf(withPolicies(boost, EqHeadroomPolicy::off, EqLimiterPolicy::off)), 0.0);
    const EqPlan plan = compiler.compile(unguarded, 48000.0);
    // The linear factor is the amplitude ratio of the same preamp, about 0.473 here, and the two
    // must change together.
    EXPECT_NEAR(plan.preampLinear, std::pow(10.0, -6.5 / 20.0), 1e-12);
    EXPECT_NEAR(plan.maximumBoostDb, 6.0, 1e-9);
    for (const EqResponsePoint& p : plan.response) EXPECT_EQ(p.outputGainDb, p.eqGainDb + plan.preampDb);
}

TEST(EqPlanCompiler, TheIdHashesEverythingThatReachesTheSound) {
    const EqDocument document =
        eq_test::parametric({node(QStringLiteral("b"), 1000, 2.5, EqFilterType::peak, 0.707),
                             node(QStringLiteral("a"), 100, -3, EqFilterType::lowShelf, 1, 0.5)});
    // The response is computed here by default; the last check compiles without it and expects the
    // same id.
    const EqPlan plan = compiler.compile(document, 44100.0);
    // Sections appear in plan order, so "a" at 100 Hz comes before "b" although it was added
    // second. The quality 0.707 shows as 0.70699999999999996, the 17-digit form of its nearest
    // double. The preamp is 0 because the limiter is on protect.
    const QString text = QStringLiteral(
        "eq-plan-v1|parametric24|true|44100.000000000000|2|0.0000000000000000|protect|-1.0000000000000000|"
        "a|lowShelf|100.00000000000000|-3.0000000000000000|1.0000000000000000|0.50000000000000000;"
        "b|peak|1000.0000000000000|2.5000000000000000|0.70699999999999996|1.0000000000000000;");
    EXPECT_EQ(EqPlanCompiler::fingerprintText(plan.mode, true, plan.sampleRate, 2, plan.preampDb,
                                              plan.limiterPolicy, -1.0, plan.sections),
              text);
    EXPECT_EQ(plan.id, fnv1a64Hex(text));
    EXPECT_NE(compiler.compile(document, 48000.0).id, plan.id);
    // Switching the limiter off changes two hashed fields at once: the policy itself and the
    // automatic preamp, which goes from 0 to a cut.
    EXPECT_NE(
        compiler.compile(withPolicies(document, EqHeadroomPolicy::automatic, EqLimiterPolicy::off), 44100.0)
            .id,
        plan.id);
    // The response is not part of the sound.
    EXPECT_EQ(compiler.compile(document, 44100.0, {.computeResponse = false}).id, plan.id);
}

TEST(EqPlanCompiler, AdvancedDocumentsAreFitted) {
    // The curve steps from 6 dB to 0 dB at 200 Hz. A limited number of smooth filters cannot
    // follow such a step exactly, so the fit error must be above zero.
    const EqDocument curve =
        eq_test::pointCurve(EqMode::advanced128, [](double f, int) { return f < 200.0 ? 6.0 : 0.0; });
    const EqPlan plan = compiler.compile(curve, 48000.0);
    EXPECT_GT(plan.sections.size(), 0);
    EXPECT_LE(plan.sections.size(), 32);
    EXPECT_GT(plan.fitRmsDb, 0.0);
    EXPECT_TRUE(plan.sections[0].id.startsWith(QStringLiteral("advanced_fit_")));
    QList<audio::ParametricEqBand> bands;
    for (const EqPlanSection& s : plan.sections) bands.append(s.band);
    // Both probes lie far from the 200 Hz step, where the fit should have settled to within 1 dB.
    // The bands are measured without the plan's preamp.
    EXPECT_NEAR(ParametricEqResponse::gainDbAt(bands, 50.0, 48000.0), 6.0, 1.0);
    EXPECT_NEAR(ParametricEqResponse::gainDbAt(bands, 2000.0, 48000.0), 0.0, 1.0);
}

}  // namespace
