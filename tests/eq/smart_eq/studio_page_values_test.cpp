// The studio page's pure rules: the node hit test, the pinch, where "add" puts a node, the texts
// of the cards, the transport and the balance, and the rails' scales.

#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;
using namespace std::chrono_literals;

// Builds an enabled peak node for the tests to place by id and frequency. The gain is 0 dB unless
// given, so the node's own height on the graph is the 0 dB line.
eq::EqParametricNode peakAt(QString id, double hz, double gainDb = 0.0) {
    return {std::move(id), eq::EqFilterType::peak, hz, gainDb, 1.0, 1.0, true};
}

TEST(StudioPageValuesTest, AHitIsStrictlyUnderThirtyPixelsAndTheEarlierNodeWins) {
    const QRectF rect = ParametricEqGeometry::graphRect(QSizeF(800, 400));
    const QList<eq::EqParametricNode> one{peakAt(QStringLiteral("a"), 1000)};
    // The point where a 0 dB node at 1 kHz is drawn. It comes from the same geometry that is
    // handed to the hit test, so the offsets below are exact pixel distances from the node.
    const QPointF at(ParametricEqGeometry::frequencyToX(rect, 1000), ParametricEqGeometry::gainY(rect, 0));
    struct Case {
        double dx;
        std::optional<int> hit;
    };
    // Only x moves, so the distance is |dx|. 29.9 px is a hit and 30.0 px is already a miss on
    // either side, so the bound is exclusive.
    for (const Case c : {Case{30.0, std::nullopt}, Case{29.9, 0}, Case{0.0, 0}, Case{-30.0, std::nullopt}})
        EXPECT_EQ(hitNode(one, {}, rect, at + QPointF(c.dx, 0)), c.hit) << c.dx;
    const QList<eq::EqParametricNode> twins{peakAt(QStringLiteral("a"), 1000), peakAt(QStringLiteral("b"), 1000)};
    EXPECT_EQ(hitNode(twins, {}, rect, at), 0) << "of two at the same place the first";
    // Nodes are hit where they are drawn: on the total curve.
    const std::map<QString, double> onCurve{{QStringLiteral("a"), 6.0}};
    // The node's own gain is 0 dB while the curve at its place stands at 6 dB. The map's value
    // takes the place of the node's gain: a tap at 6 dB hits, and a tap at the node's own 0 dB
    // misses.
    const QPointF raised(at.x(), ParametricEqGeometry::gainY(rect, 6.0));
    EXPECT_EQ(hitNode(one, onCurve, rect, raised), 0);
    EXPECT_EQ(hitNode(one, onCurve, rect, at), std::nullopt);
}

TEST(StudioPageValuesTest, APinchDividesQOrSlopeByItsSpreadWithinTheirRanges) {
    struct Case {
        eq::EqFilterType type;
        double start, scale, expected;
    };
    // The start value is divided by the scale and then clamped to the range of its type. For a
    // peak 4.0 / 2.0 = 2.0, 0.15 / 4.0 = 0.0375 is raised to 0.1, and 10.0 / 0.5 = 20 is lowered
    // to 18. For the shelves 0.8 / 0.5 = 1.6 is lowered to 1.0, and 0.5 / 2.0 = 0.25 stays as it
    // is.
    for (const Case c : {Case{eq::EqFilterType::peak, 4.0, 2.0, 2.0}, Case{eq::EqFilterType::peak, 0.15, 4.0, 0.1},
                         Case{eq::EqFilterType::peak, 10.0, 0.5, 18.0},
                         Case{eq::EqFilterType::lowShelf, 0.8, 0.5, 1.0},
                         Case{eq::EqFilterType::highShelf, 0.5, 2.0, 0.25}})
        EXPECT_DOUBLE_EQ(pinchedValue(c.type, c.start, c.scale), c.expected) << c.start << " / " << c.scale;
}

TEST(StudioPageValuesTest, AnAddedNodeTakesTheFirstFreeCandidateOr25Hz) {
    EXPECT_DOUBLE_EQ(addedNodeFrequency({}), 1000.0);
    // Candidates start at 1000 Hz and grow by a factor of 1.35. 1000 is taken, 1350 is less than 1
    // % away from 1340 and so counts as taken too, and 1350 * 1.35 = 1822.5 is the first free one.
    EXPECT_NEAR(addedNodeFrequency({peakAt(QStringLiteral("a"), 1000), peakAt(QStringLiteral("b"), 1340)}), 1822.5,
                1e-9)
        << "1350 lies within 5 % of 1340";
    QList<eq::EqParametricNode> everywhere;
    double f = 1000.0;
    // Puts a node on each candidate up to 20 kHz. That makes ten nodes, from 1000 to about 14893.7
    // Hz, since the next step, about 20107 Hz, is over the limit. With no candidate left the
    // fallback of 25 Hz is due.
    for (int i = 0; f <= 20000.0; ++i, f *= 1.35) everywhere.append(peakAt(QString::number(i), f));
    EXPECT_NEAR(everywhere.last().frequencyHz, 14893.7, 0.05);
    EXPECT_DOUBLE_EQ(addedNodeFrequency(everywhere), 25.0);
}

TEST(StudioPageValuesTest, TheResponseAtAFrequencyIsItsNearestPointsOrZero) {
    EXPECT_EQ(absoluteResponseAt({}, 1000), 0.0);
    const QList<eq::EqPoint> points{{QStringLiteral("r1"), 900, 1.0, true},
                                    {QStringLiteral("r2"), 1100, 2.0, true},
                                    {QStringLiteral("r3"), 5000, 3.0, true}};
    // Nearness is measured in hertz, not in octaves: 900 and 1100 are both 100 Hz away, so the
    // order of the list decides. By frequency ratio 1100 would be the nearer one and the result
    // would be 2.0.
    EXPECT_EQ(absoluteResponseAt(points, 1000), 1.0) << "of equally near the first";
    EXPECT_EQ(absoluteResponseAt(points, 4000), 3.0);
}

TEST(StudioPageValuesTest, TextsOfTheCardsTransportAndBalance) {
    struct Text {
        QString actual, expected;
    };
    // Sign and unit are chosen before rounding: -0.04 keeps its minus as "-0.0 dB", 999.6 stays in
    // hertz as "1000 Hz", and 9999 still gets the two decimals used below 10 kHz. Times drop the
    // fraction of a second, count minutes past 59 instead of showing hours, and stop at zero for
    // negative input. The balance reads "0" when it rounds to 0.0, so -0.04 has no side while
    // -0.05 becomes "L 0.1", and whole values lose their decimal.
    for (const Text& t : {
             Text{formatGain(-0.04), QStringLiteral("-0.0 dB")},
             Text{formatGain(0.0), QStringLiteral("+0.0 dB")},
             Text{formatGain(3.5), QStringLiteral("+3.5 dB")},
             Text{formatFrequency(63.2), QStringLiteral("63 Hz")},
             Text{formatFrequency(999.6), QStringLiteral("1000 Hz")},
             Text{formatFrequency(1000), QStringLiteral("1.00 kHz")},
             Text{formatFrequency(2456), QStringLiteral("2.46 kHz")},
             Text{formatFrequency(9999), QStringLiteral("10.00 kHz")},
             Text{formatFrequency(12500), QStringLiteral("12.5 kHz")},
             Text{formatFrequency(std::nan("")), QStringLiteral("0 Hz")},
             Text{formatQuality(0.707), QStringLiteral("0.71")},
             Text{formatQuality(12.0), QStringLiteral("12.0")},
             Text{formatBandHz(1250), QStringLiteral("1.3k")},
             Text{formatBandHz(1600), QStringLiteral("1.6k")},
             Text{formatBandHz(9950), QStringLiteral("10k")},
             Text{formatBandHz(999.6), QStringLiteral("1000")},
             Text{formatBandHz(31.5), QStringLiteral("32")},
             Text{formatBandHz(20000), QStringLiteral("20k")},
             Text{formatTransportTime(7s), QStringLiteral("0:07")},
             Text{formatTransportTime(185s), QStringLiteral("3:05")},
             Text{formatTransportTime(59999ms), QStringLiteral("0:59")},
             Text{formatTransportTime(3600000ms), QStringLiteral("60:00")},
             Text{formatTransportTime(-5s), QStringLiteral("0:00")},
             Text{balanceRailLabel(0.04, QStringLiteral("L"), QStringLiteral("R")), QStringLiteral("0")},
             Text{balanceRailLabel(-0.04, QStringLiteral("L"), QStringLiteral("R")), QStringLiteral("0")},
             Text{balanceRailLabel(-0.05, QStringLiteral("L"), QStringLiteral("R")), QStringLiteral("L 0.1")},
             Text{balanceRailLabel(2.0, QStringLiteral("L"), QStringLiteral("R")), QStringLiteral("R 2")},
             Text{balanceRailLabel(-1.5, QStringLiteral("L"), QStringLiteral("R")), QStringLiteral("L 1.5")},
         })
        EXPECT_EQ(t.actual, t.expected);
}

TEST(StudioPageValuesTest, LabelsStandUnderEveryBandBelow31AndEveryThirdAt31) {
    int labelled30 = 0, labelled31 = 0;
    for (int i = 0; i < 30; ++i) labelled30 += bandEditorShowsLabel(30, i) ? 1 : 0;
    for (int i = 0; i < 31; ++i) labelled31 += bandEditorShowsLabel(31, i) ? 1 : 0;
    EXPECT_EQ(labelled30, 30);
    // With 31 bands the labels stand at indices 2, 5, 8 and so on up to 29, which makes ten.
    // Starting at index 0 would give eleven and would label the last band, 30.
    EXPECT_EQ(labelled31, 10);
    EXPECT_TRUE(bandEditorShowsLabel(31, 29));
    EXPECT_FALSE(bandEditorShowsLabel(31, 30));
}

TEST(StudioPageValuesTest, RailsMapQAndLevelsOntoTheirScales) {
    // The Q rail is logarithmic and runs backwards, with the widest band, Q 0.1, at the 1.0 end.
    EXPECT_DOUBLE_EQ(qToRail(0.1), 1.0);
    EXPECT_DOUBLE_EQ(qToRail(18), 0.0);
    EXPECT_DOUBLE_EQ(qToRail(0.05), 1.0) << "clamped";
    // The position is ln(18 / q) / ln(18 / 0.1), so for q = 1 it is 2.8904 / 5.1930 = 0.5566.
    EXPECT_NEAR(qToRail(1.0), 0.5566, 1e-4);
    // Halfway along a logarithmic rail lies the geometric mean of its ends: sqrt(0.1 * 18) =
    // 1.3416.
    EXPECT_NEAR(railToQ(0.5), 1.3416, 1e-4);
    EXPECT_DOUBLE_EQ(railToQ(1.0), 0.1);
    EXPECT_NEAR(railToQ(0.0), 18.0, 1e-9);
    // The level rail spans 60 dB below full scale. 0.001 is -60 dB and gives 0, and 0.1 is -20 dB
    // and gives (60 - 20) / 60 = 2/3. Levels above 1.0 stay at the top.
    EXPECT_EQ(levelToRail(0.001), 0.0);
    EXPECT_EQ(levelToRail(1.5), 1.0);
    EXPECT_NEAR(levelToRail(0.1), 2.0 / 3.0, 1e-9);
}

TEST(StudioPageValuesTest, BandColoursRunAlongThePaletteFromBlueToOrangeRed) {
    // The colours are stops 0.2 apart, so position 0.2 meets palette entry 1 exactly and 1.0 meets
    // entry 5. Positions outside 0 to 1 take the colour of the nearer end.
    EXPECT_EQ(bandColorAt(0.0), kEqResponsePalette[0]);
    EXPECT_EQ(bandColorAt(1.0), kEqResponsePalette[5]);
    EXPECT_EQ(bandColorAt(-3.0), kEqResponsePalette[0]);
    EXPECT_EQ(bandColorAt(0.2), kEqResponsePalette[1]);
}

}  // namespace
