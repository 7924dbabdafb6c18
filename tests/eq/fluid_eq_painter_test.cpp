// The free-curve graph painted into pictures: nothing in a rectangle too small, no curve from
// fewer than two points, the curve and nodes at 24 % while the EQ is off over a grid at full
// strength, no overlays while the visuals are off, a bypassed highlighted node's halo, the peak
// marks' margin, and glows blurred once while the curve stays.

#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"
#include "app/features/eq/presentation/widgets/fluid_eq_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace torvelina {
namespace {

using namespace fluid_eq;

// Paints the graph into images and compares pixels or whole pictures. The images start out
// transparent, so the alpha of a pixel tells how strongly something was drawn there, and sample
// points come from the same coordinate functions as the graph. Many tests paint two inputs that
// differ in one field, so that a difference between the pictures can come only from that field.
// Where two pictures should be equal, a second check often shows that the feature does draw
// something in other conditions.
const QSize kSize(600, 300);

// Without a cache the picture depends on the inputs and size alone; the glow test passes its own
// cache to count the blurs.
QImage painted(const FluidEqPaintInputs& in, QSize size = kSize, GlowCache* cache = nullptr) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p, QSizeF(size), in, cache);
    // The painter has to finish before the image is handed out.
    p.end();
    return image;
}

// Two points at the ends of the range, the fewest that make a curve, give a horizontal line.
FluidEqPaintInputs flatAt(double db) {
    FluidEqPaintInputs in;
    in.responsePoints = {{QStringLiteral("a"), 20, db, true}, {QStringLiteral("b"), 20000, db, true}};
    return in;
}

// The point is rounded to a whole pixel and has to lie inside the image.
int alphaAt(const QImage& image, QPointF at) { return qAlpha(image.pixel(at.toPoint())); }

TEST(FluidEqPainter, ARectangleTooSmallDrawsNothing) {
    // Either side alone is enough to stop the painting: 74 is too narrow at any of these heights,
    // and 52 is too low even at a width of 300.
    for (QSize size : {QSize(74, 200), QSize(300, 52), QSize(74, 52)}) {
        const QImage image = painted(flatAt(6), size);
        QImage empty(size, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        EXPECT_EQ(image, empty) << size.width() << "x" << size.height();
    }
    QImage empty(75, 53, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_NE(painted(flatAt(6), QSize(75, 53)), empty) << "one pixel more: the grid shows";
}

TEST(FluidEqPainter, FewerThanTwoPointsDrawNoCurve) {
    FluidEqPaintInputs one = flatAt(6);
    one.responsePoints.removeLast();
    // The reference is the picture of empty inputs, which still has its grid, so a single point
    // must add nothing to it.
    EXPECT_EQ(painted(one), painted(FluidEqPaintInputs{}));
    EXPECT_NE(painted(flatAt(6)), painted(FluidEqPaintInputs{}));
}

TEST(FluidEqPainter, TheEqOffDimsCurveAndNodesButNotTheGrid) {
    FluidEqPaintInputs on = flatAt(9);
    on.corrections = {{QStringLiteral("n"), eq::EqFilterType::peak, 300, 9, 1, 1, true}};
    FluidEqPaintInputs off = on;
    off.isEqEnabled = false;
    const QImage bright = painted(on), dim = painted(off);
    const QRectF rect = graphRect(QSizeF(kSize));
    // A spot on the curve away from the node at 300 Hz, so that only the curve is measured.
    const QPointF onCurve(rect.center().x() + 40, yForGain(rect, 9));
    const int full = alphaAt(bright, onCurve);
    // The curve has to be strong enough for the ratio to mean something: 24 % of 150 is 36, well
    // clear of the tolerance of 6.
    ASSERT_GT(full, 150);
    EXPECT_NEAR(alphaAt(dim, onCurve), 0.24 * full, 6);
    // Two pixels below the centre of the node, since y grows downwards.
    const QPointF onNode(xForFrequency(rect, 300), yForGain(rect, 9) + 2);
    EXPECT_NEAR(alphaAt(dim, onNode), 0.24 * alphaAt(bright, onNode), 6);
    const QPointF onGrid(rect.left() + 5, yForGain(rect, -6));
    // Compares the whole colour and not just the alpha. The point is at -6 dB, far below the curve
    // at 9.
    EXPECT_EQ(bright.pixel(onGrid.toPoint()), dim.pixel(onGrid.toPoint()));
}

TEST(FluidEqPainter, NoOverlaysWhileTheVisualsAreOff) {
    FluidEqPaintInputs in = flatAt(0);
    in.isDynamicEqEnabled = in.isCompressorActive = in.isBassActive = in.isCrystalActive = in.isReverbActive = true;
    in.dynamicEqMaximumCutDb = 2;
    in.bassAmount = in.crystalAmount = in.reverbAmount = 0.8;
    FluidEqPaintInputs plain = flatAt(0);
    // Without this check the equality below would also hold if the overlays were not drawn at all.
    EXPECT_NE(painted(in), painted(plain)) << "the overlays show";
    in.visualsOff = true;
    EXPECT_EQ(painted(in), painted(plain));
}

TEST(FluidEqPainter, ABypassedHighlightedNodeKeepsItsHalo) {
    FluidEqPaintInputs in;
    const eq::EqParametricNode node{QStringLiteral("n"), eq::EqFilterType::peak, 1000, 0, 1, 1, true};
    in.corrections = in.effectiveNodes = {node};
    // The node's own gain is 0, but it is drawn at the curve's gain from this map, so the centre
    // below is taken at 6 dB.
    in.nodeCurveGainsDb = {{QStringLiteral("n"), 6.0}};
    in.highlightedNodeId = QStringLiteral("n");
    FluidEqPaintInputs bypassed = in;
    // The node is in both lists, so both copies have to be switched off.
    bypassed.corrections[0].enabled = bypassed.effectiveNodes[0].enabled = false;
    FluidEqPaintInputs plain = in;
    plain.highlightedNodeId.reset();
    const QRectF rect = graphRect(QSizeF(kSize));
    const QPointF centre(xForFrequency(rect, 1000), yForGain(rect, 6));
    // 8 across and 6 down is 10 pixels from the centre: outside the disc and within the halo.
    const QPointF halo = centre + QPointF(8, 6);
    EXPECT_GT(alphaAt(painted(in), halo), alphaAt(painted(plain), halo));
    EXPECT_EQ(painted(in).pixel(halo.toPoint()), painted(bypassed).pixel(halo.toPoint()));
    EXPECT_LT(alphaAt(painted(bypassed), centre), alphaAt(painted(in), centre)) << "the disc drops to 35 %";
}

TEST(FluidEqPainter, PeaksAreMarkedAboveTheirMarginAndHotFrom095) {
    FluidEqPaintInputs in;
    in.spectrum = QList<double>{0.2, 0.2, 0.2};
    in.peakHold = {0.21, 0.5, 0.95};
    const QImage image = painted(in);
    const QRectF rect = graphRect(QSizeF(kSize));
    // A value of 1 reaches 68 % of the graph's height, measured up from the bottom; 0.5 reaches 34
    // %.
    const auto markY = [&](double v) { return rect.bottom() - v * 0.68 * rect.height(); };
    // Three bins have two gaps between them, so bin i stands at left + i * pitch and the last one
    // falls on the right edge. The hot mark is therefore sampled one pixel further in.
    const double pitch = rect.width() / 2;
    const QRgb hot = image.pixel(QPointF(rect.left() + 2 * pitch - 1, markY(0.95)).toPoint());
    EXPECT_GT(qRed(hot), 2 * qGreen(hot)) << "the hot mark is red";
    // The mark is thin and may round to either of two rows, so the stronger one counts.
    EXPECT_GT(std::max(alphaAt(image, QPointF(rect.left() + pitch, markY(0.5))),
                       alphaAt(image, QPointF(rect.left() + pitch, markY(0.5) - 1))),
              40);
    // The first peak is only 0.01 above its bin. The same picture with that peak at 0 serves as
    // the reference, because the spectrum itself also paints here.
    EXPECT_EQ(alphaAt(image, QPointF(rect.left() + 1, markY(0.21) - 0.5)),
              alphaAt(painted([&] {
                          FluidEqPaintInputs none = in;
                          none.peakHold = {0, 0.5, 0.95};
                          return none;
                      }()),
                      QPointF(rect.left() + 1, markY(0.21) - 0.5)))
        << "0.01 over the spectrum: no mark";
    // Two peaks for three bins cannot be matched up, so the whole list is ignored, even though 0.9
    // is far above the spectrum.
    FluidEqPaintInputs mismatched = in;
    mismatched.peakHold = {0.9, 0.9};
    FluidEqPaintInputs without = in;
    without.peakHold.clear();
    EXPECT_EQ(painted(mismatched), painted(without));
}

TEST(FluidEqPainter, GlowsAreBlurredOnceWhileTheCurveStays) {
    GlowCache cache;
    const FluidEqPaintInputs in = flatAt(3);
    painted(in, kSize, &cache);
    const int first = cache.rebuilds();
    // One curve takes three blurs.
    EXPECT_EQ(first, 3);
    FluidEqPaintInputs moved = in;
    moved.spectrum = QList<double>{0.1, 0.4, 0.2};
    painted(moved, kSize, &cache);
    EXPECT_EQ(cache.rebuilds(), first) << "a new spectrum blurs nothing";
    // Moving the curve from 3 to 4 dB makes all three glows stale, so the count goes from 3 to 6.
    painted(flatAt(4), kSize, &cache);
    EXPECT_EQ(cache.rebuilds(), first + 3);
}

TEST(FluidEqPainter, InputsCompareNumbersWithNaNAsChangeAndSpectraByVersion) {
    FluidEqPaintInputs a, b;
    EXPECT_EQ(a, b);
    b.spectrum = QList<double>{1};
    // The spectra differ but the versions agree, so the inputs compare equal. Whoever changes the
    // spectrum has to change the version as well for the comparison to notice.
    b.spectrumVersion = 0;
    a.spectrum = QList<double>{0};
    EXPECT_EQ(a, b) << "the same version";
    b.spectrumVersion = 1;
    EXPECT_NE(a, b);
    FluidEqPaintInputs c, d;
    // NaN is not equal to itself, so two inputs that both hold it count as different.
    c.signalLevel = d.signalLevel = std::nan("");
    EXPECT_NE(c, d);
    FluidEqPaintInputs e, f;
    f.dynamicEqFrequencyHz = 1000;
    EXPECT_EQ(e, f) << "the dynamic EQ frequency is not compared";
}

}  // namespace
}  // namespace torvelina
