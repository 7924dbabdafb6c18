// Shapes written column by column must look like the painter's own antialiased ones, and a curve
// that leaves the layer must not write outside it.

#include "app/core/utils/gaussian_blur.h"
#include "app/core/widgets/column_layer.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace torvelina {
namespace {

constexpr QSize kSize(120, 50);

std::vector<QPointF> wave(double middle, double swing) {
    std::vector<QPointF> points;
    // The step of 6 divides the width of 120 evenly, so the 21 points include one exactly on the
    // right edge. With middle 25 and swing 12 the curve stays between 13 and 37, inside the 50
    // rows.
    for (int x = 0; x <= kSize.width(); x += 6) points.emplace_back(x, middle + swing * std::sin(x / 14.0));
    return points;
}

QImage painted(const std::function<void(QPainter&)>& draw) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// Differences are in alpha steps out of 255: the largest catches a single bad pixel, the mean a
// slight error spread over the whole shape.
struct AlphaGap {
    int largest = 0;
    double mean = 0;
};
// Over the columns away from the ends, where the painter's line stops and the layer's does not.
AlphaGap alphaGap(const QImage& a, const QImage& b, int margin) {
    AlphaGap gap;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = margin; x < a.width() - margin; ++x) {
            const int d = std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
            gap.largest = std::max(gap.largest, d);
            gap.mean += d;
        }
    }
    gap.mean /= double(a.width() - 2 * margin) * a.height();
    return gap;
}

QPainterPath polyline(const std::vector<QPointF>& points) {
    QPainterPath path(points.front());
    for (const QPointF& p : points) path.lineTo(p);
    return path;
}

TEST(ColumnLayer, ShapesAlongACurveMatchThePaintersAntialiasedOnes) {
    const std::vector<QPointF> points = wave(25, 12);
    const ColumnCurve curve = columnCurve(points, kSize.width());
    const quint32 white = premultipliedPixel(Qt::white, 1.0);
    // The colour callback ignores its arguments and returns full white, so alpha below 255 in the
    // result comes from the shape and not from the colour.
    const auto solid = [white](int, int) { return white; };
    struct Case {
        const char* name;
        std::function<void(ColumnLayer&)> write;
        QImage expected;
        int largest;
    };
    QPainterPath below = polyline(points);
    // Going down to the two bottom corners turns the open curve into the area under it, since y
    // grows downwards.
    below.lineTo(kSize.width(), kSize.height());
    below.lineTo(0, kSize.height());
    below.closeSubpath();
    // The pen is 3 wide because strokeAlong is given half the width, 1.5. The glow is held against
    // this same line, blurred with the 2.5 that GlowProfile receives.
    const QImage line = painted([&](QPainter& p) { p.strokePath(polyline(points), QPen(Qt::white, 3.0, Qt::SolidLine, Qt::FlatCap)); });
    QImage glow = gaussianBlur(line, 2.5, BlurEdges::transparent);
    const Case cases[] = {
        {"area", [&](ColumnLayer& l) { l.fillBelow(curve, solid); }, painted([&](QPainter& p) { p.fillPath(below, Qt::white); }), 40},
        {"line", [&](ColumnLayer& l) { l.strokeAlong(curve, 1.5, solid); }, line, 80},
        {"glow", [&](ColumnLayer& l) { l.glowAlong(curve, GlowProfile(1.5, 2.5), solid); }, glow, 24},
        {"corners",
         [&](ColumnLayer& l) {
             // This second begin replaces the blank layer from the loop with a white one, so that
             // roundCorners has something to cut away.
             l.begin(kSize, 1.0, white);
             l.roundCorners(12);
         },
         painted([&](QPainter& p) {
             QPainterPath box;
             box.addRoundedRect(QRectF(QPointF(0, 0), kSize), 12, 12);
             p.fillPath(box, Qt::white);
         }),
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnLayer layer;
        layer.begin(kSize, 1.0);
        c.write(layer);
        // The corners lie in the outer columns that a margin of 10 would skip, so this case
        // compares the full width.
        const AlphaGap gap = alphaGap(layer.image(), c.expected, c.name == std::string("corners") ? 0 : 10);
        EXPECT_LE(gap.largest, c.largest);
        EXPECT_LT(gap.mean, 2.0);
    }
}

TEST(ColumnLayer, ACurveOutsideTheLayerFillsAllOrNothingAndWritesNoFurther) {
    const quint32 white = premultipliedPixel(Qt::white, 1.0);
    const auto solid = [white](int, int) { return white; };
    const auto alphaSum = [](const QImage& image) {
        long sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    // Fully covered, the layer sums to 255 x 120 x 50 = 1530000. The curve 40 above the top must
    // reach exactly that, and the one 40 below the bottom must leave 0.
    const long full = 255L * kSize.width() * kSize.height();
    struct Case {
        double y;
        long area;
    };
    for (const Case c : {Case{-40.0, full}, Case{kSize.height() + 40.0, 0L}}) {
        SCOPED_TRACE(c.y);
        ColumnLayer layer;
        layer.begin(kSize, 1.0);
        const ColumnCurve curve = columnCurve({QPointF(0, c.y), QPointF(kSize.width(), c.y)}, kSize.width());
        layer.fillBelow(curve, solid);
        EXPECT_EQ(alphaSum(layer.image()), c.area);
        // Starting again blanks the layer, so the filled area cannot hide stray pixels from the
        // stroke or the glow.
        layer.begin(kSize, 1.0);
        layer.strokeAlong(curve, 2.0, solid);
        layer.glowAlong(curve, GlowProfile(2.0, 3.0), solid);
        EXPECT_EQ(alphaSum(layer.image()), 0);
    }
    // A steep stretch still draws its line down the whole column it crosses.
    ColumnLayer layer;
    layer.begin(kSize, 1.0);
    // The line drops 25 rows per column and is in column 60 from row 25 on, so marking a single
    // height per column would leave most of these rows empty.
    layer.strokeAlong(columnCurve({QPointF(59, 0), QPointF(61, 50)}, kSize.width()), 1.0, solid);
    for (int row = 20; row < 45; ++row) EXPECT_GT(qAlpha(layer.image().pixel(60, row)), 100) << row;
}

}  // namespace
}  // namespace torvelina
