// The graphic bands' painter into a picture: no bands draw nothing, a canvas too narrow reports
// its plot but draws nothing, a switched-off document draws at 35 %, and its inputs compare the
// bands by value.

#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;

SimpleEqBandsPaint bands(bool enabled) {
    eq::EqDocument flat = eq::EqDocument::flat(eq::EqMode::graphic10, QStringLiteral("t"), QStringLiteral("t"));
    QList<eq::EqPoint> points = flat.graphicPoints();
    points[5].gainDb = 12.0;
    return {points, enabled, std::nullopt, 5};
}

QImage painted(QSize size, const SimpleEqBandsPaint& in, std::optional<QRectF>* plot = nullptr) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const std::optional<QRectF> drawn = paintSimpleEqBands(p, QSizeF(size), in);
    if (plot) *plot = drawn;
    return image;
}

int alphaSum(const QImage& image) {
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
    return int(sum / 255);
}

TEST(SimpleEqBandsPainterTest, NoBandsOrNoRoomDrawNothing) {
    std::optional<QRectF> plot;
    SimpleEqBandsPaint none = bands(true);
    none.points.clear();
    EXPECT_EQ(alphaSum(painted(QSize(400, 200), none, &plot)), 0);
    EXPECT_FALSE(plot) << "no plot reported without bands";
    EXPECT_EQ(alphaSum(painted(QSize(26, 200), bands(true), &plot)), 0);
    EXPECT_TRUE(plot) << "the plot is still reported";
    EXPECT_EQ(alphaSum(painted(QSize(400, 33), bands(true), &plot)), 0);
}

TEST(SimpleEqBandsPainterTest, ABandAtPlus12HasItsKnobOnTheTopEdgeInItsPaletteColour) {
    std::optional<QRectF> plot;
    const QImage image = painted(QSize(426, 233), bands(true), &plot);
    ASSERT_TRUE(plot);
    EXPECT_EQ(*plot, QRectF(26, 9, 400, 200));
    const double x = plot->left() + 40.0 * 5.5;
    const QColor expected = bandColorAt(5.0 / 9.0);
    // The value bar between 0 dB and +12 dB, in the band's colour.
    const QColor bar = image.pixelColor(int(x), int(plot->top() + 50));
    EXPECT_NEAR(bar.red(), expected.red(), 30);
    EXPECT_NEAR(bar.green(), expected.green(), 30);
    EXPECT_NEAR(bar.blue(), expected.blue(), 30);
}

TEST(SimpleEqBandsPainterTest, ASwitchedOffDocumentDrawsAtAThirdOfItsStrength) {
    // The +6 dB grid line between the first two tracks: opaque while on.
    const QPoint gridLine(26 + 40, 59);
    EXPECT_EQ(qAlpha(painted(QSize(426, 233), bands(true)).pixel(gridLine)), 255);
    EXPECT_NEAR(qAlpha(painted(QSize(426, 233), bands(false)).pixel(gridLine)), 0.35 * 255, 2);
}

TEST(SimpleEqBandsPainterTest, InputsCompareEveryBandByValueAndNaNAsAChange) {
    const SimpleEqBandsPaint a = bands(true);
    SimpleEqBandsPaint b = a;
    EXPECT_EQ(a, b);
    b.points[3].gainDb = 0.5;
    EXPECT_NE(a, b);
    b = a;
    b.points[3].gainDb = std::nan("");
    const SimpleEqBandsPaint c = b;
    EXPECT_NE(b, c);
    b = a;
    b.highlighted = 2;
    EXPECT_NE(a, b);
    b = a;
    b.points.removeLast();
    EXPECT_NE(a, b);
}

}  // namespace
