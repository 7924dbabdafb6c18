// The free-curve editor's coordinates and texts: the axes and their round trip, the hit test's
// radius and ties, the frequency texts and the header's status line.

#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"
#include "app/features/eq/presentation/widgets/fluid_eq_texts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina {
namespace {

using namespace fluid_eq;

// The margins are 52 px left, 22 right, 18 top and 34 bottom, which leaves a graph of 926 x 348
// px.
const QSizeF kArea(1000, 400);  // graph rectangle 52..978 × 18..366

// A peak node in which only the id, frequency and gain vary, since the coordinates depend on
// nothing else here.
eq::EqParametricNode node(const char* id, double hz, double gainDb) {
    return {QString::fromLatin1(id), eq::EqFilterType::peak, hz, gainDb, 1.0, 1.0, true};
}

TEST(FluidEqCoordinates, TheAxesRoundTrip) {
    const QRectF rect = graphRect(kArea);
    EXPECT_EQ(rect, QRectF(QPointF(52, 18), QPointF(978, 366)));
    EXPECT_DOUBLE_EQ(frequencyForX(kArea, 52), 20.0);
    EXPECT_NEAR(frequencyForX(kArea, 978), 20000.0, 1e-9);
    // Positions outside the graph are held at the axis ends, so a drag past the edge still gives a
    // valid frequency or gain.
    EXPECT_DOUBLE_EQ(frequencyForX(kArea, -40), 20.0);
    EXPECT_NEAR(frequencyForX(kArea, 2000), 20000.0, 1e-9);
    EXPECT_DOUBLE_EQ(gainForY(kArea, 18), 12.0);
    EXPECT_DOUBLE_EQ(gainForY(kArea, 366), -12.0);
    EXPECT_DOUBLE_EQ(gainForY(kArea, 0), 12.0);
    // 192 is midway between 18 and 366. With 24 dB over 348 px, one dB is 14.5 px.
    EXPECT_DOUBLE_EQ(gainForY(kArea, 192), 0.0);
    for (double hz : {20.0, 57.0, 1000.0, 3200.0, 20000.0}) {
        const QPointF at = nodePoint(kArea, node("a", hz, 0), {});
        EXPECT_NEAR(frequencyForX(kArea, at.x()), hz, hz * 1e-9);
    }
    for (double db : {-12.0, -3.5, 0.0, 6.0, 12.0})
        EXPECT_NEAR(gainForY(kArea, nodePoint(kArea, node("a", 1000, db), {}).y()), db, 1e-9);
    // Both conversions clamp: 10 Hz counts as 20 Hz, ratio 0, and a ratio of 2 counts as 1, the
    // top of the axis.
    EXPECT_DOUBLE_EQ(frequencyRatio(10), 0.0);
    EXPECT_DOUBLE_EQ(frequencyFromRatio(2), 20000.0);
}

TEST(FluidEqCoordinates, NodesSitOnTheWholeCurve) {
    // The map gives the curve's gain by node id. Node a is drawn at its 6 dB, not at its own 2 dB;
    // node b has no entry and falls back to its own gain.
    const QHash<QString, double> curve{{QStringLiteral("a"), 6.0}};
    EXPECT_DOUBLE_EQ(gainForY(kArea, nodePoint(kArea, node("a", 1000, 2), curve).y()), 6.0);
    EXPECT_DOUBLE_EQ(gainForY(kArea, nodePoint(kArea, node("b", 1000, 2), curve).y()), 2.0) << "own gain";
}

TEST(FluidEqCoordinates, TheHitTestTakesTheNearestWithin15PxAndTheLaterOfEquals) {
    const QList<eq::EqParametricNode> nodes{node("a", 1000, 0)};
    const QPointF at = nodePoint(kArea, nodes[0], {});
    // The radius is inclusive: exactly 15 px still hits, 15.01 does not.
    EXPECT_EQ(hitTestNode(at + QPointF(15, 0), kArea, nodes, {}), QStringLiteral("a"));
    EXPECT_EQ(hitTestNode(at + QPointF(0, -15.01), kArea, nodes, {}), std::nullopt);
    // 9² + 12² = 15², so the distance is measured in a straight line, not per axis.
    EXPECT_EQ(hitTestNode(at + QPointF(9, 12), kArea, nodes, {}), QStringLiteral("a")) << "15 px diagonally";

    const QList<eq::EqParametricNode> twins{node("first", 1000, 0.5), node("second", 1000, -0.5)};
    // The twins stand 1 dB, 14.5 px, apart, so the middle is 7.25 px from both and the later one
    // in the list wins. At the first one's own point both are still within reach, and the nearer
    // one wins whatever the order.
    const QPointF between = (nodePoint(kArea, twins[0], {}) + nodePoint(kArea, twins[1], {})) / 2;
    EXPECT_EQ(hitTestNode(between, kArea, twins, {}), QStringLiteral("second"));
    EXPECT_EQ(hitTestNode(nodePoint(kArea, twins[0], {}), kArea, twins, {}), QStringLiteral("first"));
    EXPECT_EQ(hitTestNode(QPointF(5, 5), kArea, {}, {}), std::nullopt);
}

TEST(FluidEqTexts, FrequenciesReadAsHzOrKHz) {
    struct Case {
        double hz;
        const char* text;
    };
    // Unit and decimals are chosen from the unrounded value: 999.6 stays in Hz and reads 1000 Hz,
    // and 9999 keeps its decimal as 10.0 kHz. From 10,000 on there is none. 3250 shows that a half
    // rounds up.
    for (const Case c : {Case{20, "20 Hz"}, Case{999.4, "999 Hz"}, Case{999.6, "1000 Hz"}, Case{1000, "1.0 kHz"},
                         Case{3250, "3.3 kHz"}, Case{9999, "10.0 kHz"}, Case{10000, "10 kHz"}, Case{20000, "20 kHz"}})
        EXPECT_EQ(formatFrequency(c.hz), QString::fromUtf8(c.text)) << c.hz;
    // Zero carries a plus sign too.
    EXPECT_EQ(gainText(0), QStringLiteral("+0.0 dB"));
    EXPECT_EQ(gainText(-3.5), QStringLiteral("-3.5 dB"));
}

TEST(FluidEqTexts, TheStatusNamesTheNodeOrCountsTheCorrections) {
    struct Case {
        std::optional<eq::EqParametricNode> node;
        int count;
        const char* text;
    };
    // Without a node the text is the name in capitals and the count, singular only for 1. With a
    // node, neither name nor count appears, and Q is cut to two decimals, 1.414 reading 1.41.
    const Case cases[] = {
        {std::nullopt, 0, "MY CURVE  \u00B7  0 CORRECTIONS"},
        {std::nullopt, 1, "MY CURVE  \u00B7  1 CORRECTION"},
        {std::nullopt, 2, "MY CURVE  \u00B7  2 CORRECTIONS"},
        {eq::EqParametricNode{QStringLiteral("a"), eq::EqFilterType::peak, 1200, 6, 1.414, 1, true}, 1,
         "1.2 kHz  \u0394 +6.0 dB  Q 1.41"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusText(c.node, QStringLiteral("My curve"), c.count), QString::fromUtf8(c.text));
}

}  // namespace
}  // namespace torvelina
