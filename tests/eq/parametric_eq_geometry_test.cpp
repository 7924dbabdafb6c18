// The graph drawing helpers: the studio rectangle, the axes and their inverses, and the
// monotone curve that passes through every point without overshooting.

#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>

namespace torvelina {
namespace {

using G = ParametricEqGeometry;

TEST(ParametricEqGeometry, TheStudioRectangleIsNotClamped) {
    EXPECT_EQ(G::graphRect(QSizeF(300, 200)), QRectF(QPointF(46, 14), QPointF(284, 170)));
    EXPECT_LT(G::graphRect(QSizeF(50, 40)).width(), 0);
}

TEST(ParametricEqGeometry, TheAxesEndAtTheirEdgesAndInvertEachOther) {
    const QRectF rect(QPointF(46, 14), QPointF(284, 170));
    struct Case {
        double hz, x;
    };
    for (const Case c : {Case{20, 46}, Case{20000, 284}, Case{10, 46}, Case{40000, 284}, Case{632.4555, 165}})
        EXPECT_NEAR(G::frequencyToX(rect, c.hz), c.x, 1e-3) << c.hz;
    EXPECT_DOUBLE_EQ(G::gainY(rect, 18), 14);
    EXPECT_DOUBLE_EQ(G::gainY(rect, -30), 170);
    EXPECT_DOUBLE_EQ(G::gainY(rect, 0), 14 + 156 / 2.0);
    for (double hz : {20.0, 31.5, 100.0, 999.0, 4321.0, 20000.0})
        EXPECT_NEAR(G::xToFrequency(rect, G::frequencyToX(rect, hz)), hz, hz * 1e-9);
    for (double db : {-12.0, -3.5, 0.0, 7.25, 12.0}) EXPECT_NEAR(G::yToGain(rect, G::gainY(rect, db)), db, 1e-9);
}

TEST(ParametricEqGeometry, LogSamplesRunFrom20HzTo20kHz) {
    const QRectF rect(0, 0, 300, 240);
    std::vector<double> asked;
    const std::vector<QPointF> points = G::logSamples(rect, 4, [&](double hz) {
        asked.push_back(hz);
        return 6.0;
    });
    ASSERT_EQ(points.size(), 4u);
    EXPECT_DOUBLE_EQ(asked.front(), 20.0);
    EXPECT_NEAR(asked.back(), 20000.0, 1e-9);
    EXPECT_DOUBLE_EQ(points.back().x(), 300);
    EXPECT_DOUBLE_EQ(points[1].y(), 60);
}

TEST(ParametricEqGeometry, TheMonotoneCurveHasNoOvershoot) {
    EXPECT_TRUE(G::monotonicCurvePath({}).isEmpty());
    EXPECT_TRUE(G::monotonicFillPath({}, QRectF(0, 0, 10, 10)).isEmpty());
    const QPainterPath single = G::monotonicCurvePath({QPointF(3, 4)});
    EXPECT_EQ(single.elementCount(), 1);

    // Two points: one cubic whose controls lie on the straight line.
    const QPainterPath two = G::monotonicCurvePath({QPointF(0, 0), QPointF(30, 60)});
    ASSERT_EQ(two.elementCount(), 4);
    EXPECT_DOUBLE_EQ(two.elementAt(1).x, 10);
    EXPECT_DOUBLE_EQ(two.elementAt(1).y, 20);
    EXPECT_DOUBLE_EQ(two.elementAt(2).y, 40);

    // A peak (smallest y) stays the curve's extreme; its tangent is flat.
    const std::vector<QPointF> peak{QPointF(0, 50), QPointF(10, 10), QPointF(20, 50)};
    const QPainterPath curve = G::monotonicCurvePath(peak);
    EXPECT_GE(curve.boundingRect().top(), 10 - 1e-9);
    EXPECT_DOUBLE_EQ(curve.elementAt(2).y, 10);  // the control before the peak

    // Equal x: a straight line, and the neighbours' tangents at it flat.
    const QPainterPath step = G::monotonicCurvePath({QPointF(0, 0), QPointF(10, 10), QPointF(10, 20), QPointF(20, 30)});
    EXPECT_TRUE(step.elementAt(4).isLineTo());
    const QPainterPath fill = G::monotonicFillPath(peak, QRectF(0, 0, 20, 100));
    EXPECT_DOUBLE_EQ(fill.elementAt(fill.elementCount() - 2).y, 50);  // back along 0 dB
}

}  // namespace
}  // namespace torvelina
