// The document's validation order and texts, flat documents, frequency sets and band Q.

#include "app/features/eq/domain/eq_document.h"
#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_frequency_sets.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using Fields = EqDocument::Fields;

// Checks which field sets EqDocument accepts, the exact text of each refusal, and the frequencies
// and band qualities that go with the modes. Small builders supply valid Fields, which the tests
// then spoil in chosen places. Fields can hold bad values freely, since validation happens when an
// EqDocument is built from them. The same holds for copies: copying a document validates again,
// while copying a node does not.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

Fields graphic10() {
    return EqDocument::flat(EqMode::graphic10, QStringLiteral("G"), QStringLiteral("g")).fields();
}
// The members not named here keep their defaults, so the document has no graphic or advanced
// points that would break the parametric control set.
Fields parametric16(QList<EqParametricNode> nodes) {
    return {.presetId = QStringLiteral("p"),
            .name = QStringLiteral("P"),
            .mode = EqMode::parametric16,
            .parametricNodes = std::move(nodes)};
}
// The node starts out valid at 1000 Hz and 3 dB, so the change is the only thing that can be
// refused. With quality 0.09, for example, the frequency and gain checks pass and the quality text
// appears.
Fields withNode(const std::function<void(EqParametricNode&)>& change) {
    EqParametricNode n = eq_test::node(QStringLiteral("n"), 1000.0, 3.0);
    change(n);
    return parametric16({n});
}
// The index is not checked, so it must lie within the ten points of the flat document.
Fields withPoint(int index, const std::function<void(EqPoint&)>& change) {
    Fields f = graphic10();
    change(f.graphicPoints[index]);
    return f;
}

// The text is compared with the whole exception message, whereas what only labels a failing case.
struct RefusalCase {
    const char* what;
    Fields fields;
    const char* text;
};

TEST(EqDocumentValidation, RefusesTheFirstViolationWithItsText) {
    Fields blankId = graphic10();
    // An id made only of spaces counts as blank, and the message quotes it untrimmed.
    blankId.presetId = QStringLiteral("  ");
    blankId.name = QString();  // also bad, but the id is checked first
    Fields blankName = graphic10();
    blankName.name = QStringLiteral("\t");
    // This preamp is out of range too, so the expected name text proves that the name is checked
    // before the preamp.
    blankName.manualPreampDb = 1.0;
    Fields preamp = graphic10();
    preamp.manualPreampDb = 0.5;  // refused even though the policy is auto
    // Without its points the control set is invalid as well, which shows that the preamp is
    // checked before the control set.
    preamp.graphicPoints.clear();
    Fields preampNaN = graphic10();
    preampNaN.manualPreampDb = kNotANumber;
    Fields graphicShort = graphic10();
    graphicShort.graphicPoints.removeLast();
    Fields graphicWithNode = graphic10();
    // The ten graphic points are still right here; a node in a graphic document is enough to
    // refuse it.
    graphicWithNode.parametricNodes = {eq_test::node(QStringLiteral("n"), 1000, 1)};
    QList<EqParametricNode> seventeen;
    // Ids and frequencies all differ, so the count of 17 against a limit of 16 is the only fault.
    for (int i = 0; i < 17; ++i) seventeen.append(eq_test::node(QString::number(i), 100.0 + i, 1));
    Fields advancedShort =
        EqDocument::flat(EqMode::advanced64, QStringLiteral("A"), QStringLiteral("a")).fields();
    advancedShort.advancedPoints.removeFirst();
    // Point 3 takes over the id of point 2 but keeps its own frequency, so the order check has
    // nothing to report.
    Fields duplicatePoint = withPoint(3, [](EqPoint& p) { p.id = QStringLiteral("graphic10_2"); });
    // Equal neighbours are refused just as falling ones are.
    Fields equalFrequencies = withPoint(3, [](EqPoint& p) { p.frequencyHz = 125.0; });
    // The frequencies differ, so only the repeated id can be the reason.
    Fields duplicateNode = parametric16(
        {eq_test::node(QStringLiteral("x"), 100, 1), eq_test::node(QStringLiteral("x"), 200, 1)});

    const RefusalCase cases[] = {
        {"blank preset id", blankId, R"(Invalid argument (presetId): "  ")"},
        {"blank name", blankName, "Invalid argument (name): \"\t\""},
        {"preamp above 0", preamp, "Invalid argument (manualPreampDb): 0.5"},
        {"preamp NaN", preampNaN, "Invalid argument (manualPreampDb): NaN"},
        {"graphic one short", graphicShort, "Invalid argument(s): Graphic mode has an invalid control set"},
        {"graphic with a node", graphicWithNode,
         "Invalid argument(s): Graphic mode has an invalid control set"},
        {"parametric too many", parametric16(seventeen),
         "Invalid argument(s): Parametric mode has an invalid control set"},
        {"advanced one short", advancedShort,
         "Invalid argument(s): Advanced mode has an invalid control set"},
        {"point id blank", withPoint(0, [](EqPoint& p) { p.id = QStringLiteral(" "); }),
         R"(Invalid argument (id): " ")"},
        {"point frequency low", withPoint(0, [](EqPoint& p) { p.frequencyHz = 9.99; }),
         "Invalid argument (frequencyHz): 9.99"},
        {"point gain high", withPoint(1, [](EqPoint& p) { p.gainDb = 24.5; }),
         "Invalid argument (gainDb): 24.5"},
        {"point gain infinite", withPoint(1, [](EqPoint& p) { p.gainDb = -INFINITY; }),
         "Invalid argument (gainDb): -Infinity"},
        {"duplicate point id", duplicatePoint, "Invalid argument(s): Duplicate EQ point id: graphic10_2"},
        {"equal frequencies", equalFrequencies,
         "Invalid argument(s): EQ frequencies must be strictly increasing"},
        {"duplicate node id", duplicateNode, "Invalid argument(s): Duplicate EQ node id: x"},
        {"node frequency high", withNode([](auto& n) { n.frequencyHz = 24000.5; }),
         "Invalid argument (frequencyHz): 24000.5"},
        {"quality low", withNode([](auto& n) { n.quality = 0.09; }), "Invalid argument (quality): 0.09"},
        {"quality high", withNode([](auto& n) { n.quality = 18.01; }), "Invalid argument (quality): 18.01"},
        {"slope high", withNode([](auto& n) { n.shelfSlope = 1.5; }), "Invalid argument (shelfSlope): 1.5"},
        {"node gain before quality", withNode([](auto& n) {
             // Both values are bad, and the expected text names the gain, which fixes the order of
             // the two checks.
             n.gainDb = kNotANumber;
             n.quality = 0;
         }),
         "Invalid argument (gainDb): NaN"},
    };
    // A case that is wrongly accepted is recorded and the loop goes on, so one run reports every
    // failing case.
    for (const RefusalCase& c : cases) {
        try {
            EqDocument document(c.fields);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.what;
        }
    }
}

TEST(EqDocumentValidation, BoundsAreInclusive) {
    // Node a sits on the lower limits for frequency, gain, quality and slope, and node b on the
    // upper ones.
    EXPECT_NO_THROW(EqDocument(parametric16({
        eq_test::node(QStringLiteral("a"), 10.0, -24.0, EqFilterType::peak, 0.1, 0.1),
        eq_test::node(QStringLiteral("b"), 24000.0, 24.0, EqFilterType::highShelf, 18.0, 1.0),
    })));
    // A parametric document may be empty, unlike a graphic one, which needs its full set of
    // points.
    EXPECT_NO_THROW(EqDocument(parametric16({})));
    Fields manual = graphic10();
    manual.manualPreampDb = -48.0;
    // The braces matter: EqDocument(manual) as a statement would declare a new variable called
    // manual instead of building a document from the fields.
    EXPECT_NO_THROW(EqDocument{manual});
}

TEST(EqDocument, FlatDocumentsOfEveryMode) {
    const EqDocument g31 = EqDocument::flat(EqMode::graphic31, QStringLiteral("F"), QStringLiteral("f"));
    ASSERT_EQ(g31.graphicPoints().size(), 31);
    EXPECT_EQ(g31.graphicPoints().first().id, QStringLiteral("graphic31_0"));
    EXPECT_EQ(g31.graphicPoints().last().id, QStringLiteral("graphic31_30"));
    EXPECT_EQ(g31.graphicPoints().last().frequencyHz, 20000.0);
    for (const EqPoint& p : g31.graphicPoints()) {
        EXPECT_EQ(p.gainDb, 0.0);
        EXPECT_TRUE(p.enabled);
    }
    // The document starts switched off although each of its points is enabled.
    EXPECT_FALSE(g31.enabled());
    EXPECT_EQ(g31.headroomPolicy(), EqHeadroomPolicy::automatic);
    EXPECT_EQ(g31.limiterPolicy(), EqLimiterPolicy::protect);

    const EqDocument a128 = EqDocument::flat(EqMode::advanced128, QStringLiteral("F"), QStringLiteral("f"));
    EXPECT_EQ(a128.advancedPoints().size(), 128);
    EXPECT_TRUE(a128.graphicPoints().isEmpty());
    EXPECT_EQ(a128.advancedPoints()[5].id, QStringLiteral("advanced128_5"));

    const EqDocument radio =
        EqDocument::flat(EqMode::parametric16, QStringLiteral("Radio flat"), QStringLiteral("radio_flat"));
    EXPECT_TRUE(radio.parametricNodes().isEmpty());
}

TEST(EqDocument, CopyWithKeepsTheRestAndValidatesAgain) {
    EqDocument::Fields manual = graphic10();
    // Flat documents use the automatic policy, so a copy that fell back to defaults instead of
    // keeping this value would be noticed.
    manual.headroomPolicy = EqHeadroomPolicy::manual;
    manual.manualPreampDb = -3.0;
    const EqDocument document(manual);
    const EqDocument renamed = document.copyWith({.name = QStringLiteral("New"), .enabled = true});
    EXPECT_EQ(renamed.name(), QStringLiteral("New"));
    EXPECT_TRUE(renamed.enabled());
    EXPECT_EQ(renamed.presetId(), QStringLiteral("g"));
    EXPECT_EQ(renamed.manualPreampDb(), -3.0);
    EXPECT_EQ(renamed.headroomPolicy(), EqHeadroomPolicy::manual);
    // An empty list that is passed explicitly replaces the old points, while leaving the member
    // out keeps them. The copy then has no graphic points and is refused.
    EXPECT_THROW(document.copyWith({.graphicPoints = QList<EqPoint>{}}), ArgumentError);

    const EqParametricNode n = eq_test::node(QStringLiteral("n"), 100, 1);
    const EqParametricNode moved = n.copyWith({.frequencyHz = 200.0, .quality = 99.0});
    EXPECT_EQ(moved.id, QStringLiteral("n"));
    EXPECT_EQ(moved.frequencyHz, 200.0);
    EXPECT_EQ(moved.quality, 99.0);  // not validated until a document is built from it
    EXPECT_EQ(moved.gainDb, 1.0);
}

TEST(EqFrequencySets, LogarithmicEndsAndRefusal) {
    EXPECT_EQ(EqFrequencySets::logarithmic(2), (QList<double>{20.0, 20000.0}));
    const QList<double> a64 = EqFrequencySets::forMode(EqMode::advanced64);
    ASSERT_EQ(a64.size(), 64);
    // The ends are compared exactly, so rounding in the power formula must not move them off 20
    // and 20000 Hz.
    EXPECT_EQ(a64.first(), 20.0);
    EXPECT_EQ(a64.last(), 20000.0);
    // Index 21 is a third of the way through 63 steps, so the value is 20 x 1000^(1/3) = 200 Hz.
    EXPECT_NEAR(a64[21], 20.0 * std::pow(1000.0, 21.0 / 63.0), 1e-9);
    // Parametric nodes choose their own frequencies, so the mode has no fixed set.
    EXPECT_TRUE(EqFrequencySets::forMode(EqMode::parametric24).isEmpty());
    try {
        (void)EqFrequencySets::logarithmic(1);
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument (count): Must be at least 2: 1");
    }
}

TEST(EqFrequencySets, QualityGivesEachBandItsShare) {
    const QList<double>& g10 = EqFrequencySets::forMode(EqMode::graphic10);
    // A band reaching halfway, in log frequency, to neighbours an octave away runs from f/√2 to
    // f·√2, which gives Q = 1 / (√2 - 1/√2) = √2.
    EXPECT_NEAR(EqFrequencySets::qualityAt(g10, 0), std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(EqFrequencySets::qualityAt(g10, 1), 1.448, 1e-3);
    EXPECT_NEAR(EqFrequencySets::qualityAt(g10, 2), 1.431, 1e-3);
    EXPECT_NEAR(EqFrequencySets::qualityAt(g10, 9), std::sqrt(2.0), 1e-3);
    const QList<double>& g31 = EqFrequencySets::forMode(EqMode::graphic31);
    for (int i = 0; i < g31.size(); ++i) {
        // Exact third-octave spacing would give about 4.32 by the same reckoning; the range leaves
        // room for rounded band frequencies.
        EXPECT_GE(EqFrequencySets::qualityAt(g31, i), 4.22) << i;
        EXPECT_LE(EqFrequencySets::qualityAt(g31, i), 4.473) << i;
    }
    // A lone band has no neighbour to measure a width from and gets 1.0.
    EXPECT_EQ(EqFrequencySets::qualityAt({1000.0}, 0), 1.0);
    EXPECT_EQ(EqFrequencySets::qualityAt({1000.0, 1000.05}, 0), 18.0);  // clamped
}

}  // namespace
