// Blurred rectangles and outlines are drawn from their separable profiles: they must look like a
// hard shape put through a true Gaussian blur.

#include "app/core/utils/gaussian_blur.h"
#include "app/core/widgets/soft_shapes.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace torvelina {
namespace {

constexpr QSize kCanvas(80, 60);
constexpr double kSigma = 3.0;

QImage canvas(qreal dpr) {
    QImage image(kCanvas * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

QImage drawn(qreal dpr, const std::function<void(QPainter&)>& draw) {
    QImage image = canvas(dpr);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// The largest difference in alpha between two pictures of the same size.
int largestAlphaGap(const QImage& a, const QImage& b) {
    int gap = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) gap = std::max(gap, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return gap;
}

TEST(SoftShapes, ABlurredRectangleAndOutlineMatchAHardShapeBlurred) {
    const QRectF box(20, 15, 40, 30);
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage soft = drawn(dpr, [&](QPainter& p) { paintBlurredRect(p, box, Qt::white, kSigma); });
        const QImage hard = drawn(dpr, [&](QPainter& p) { p.fillRect(box, Qt::white); });
        EXPECT_LE(largestAlphaGap(soft, gaussianBlur(hard, kSigma * dpr, BlurEdges::transparent)), 6);
        // The middle stays solid and far outside is empty.
        EXPECT_EQ(qAlpha(soft.pixel(QPoint(40, 30) * dpr)), 255);
        EXPECT_EQ(qAlpha(soft.pixel(QPoint(5, 5) * dpr)), 0);

        const QImage ring =
            drawn(dpr, [&](QPainter& p) { paintBlurredRectOutline(p, box, 2.0, QColor(255, 255, 255, 200), kSigma); });
        const QImage line = drawn(dpr, [&](QPainter& p) {
            p.setPen(QPen(QColor(255, 255, 255, 200), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(box);
        });
        EXPECT_LE(largestAlphaGap(ring, gaussianBlur(line, kSigma * dpr, BlurEdges::transparent)), 6);
        // Nothing is left at the centre of an outline.
        EXPECT_EQ(qAlpha(ring.pixel(QPoint(40, 30) * dpr)), 0);
    }
}

TEST(SoftShapes, AClearColourOrAnEmptyShapeDrawsNothing) {
    const QImage empty = canvas(1.0);
    EXPECT_EQ(drawn(1.0, [](QPainter& p) { paintBlurredRect(p, QRectF(10, 10, 20, 20), Qt::transparent, 3); }), empty);
    EXPECT_EQ(drawn(1.0, [](QPainter& p) { paintBlurredRect(p, QRectF(10, 10, 0, 20), Qt::white, 3); }), empty);
    EXPECT_EQ(drawn(1.0, [](QPainter& p) { paintBlurredRectOutline(p, QRectF(10, 10, 20, 20), 0, Qt::white, 3); }),
              empty);
}

// Only what can be seen is worked out: a glow reaching far past the canvas, or past the painter's
// clip, looks as it does when all of it is worked out (as it is while a picture is recorded).
TEST(SoftShapes, AGlowReachingPastTheCanvasLooksTheSameWhereItIsSeen) {
    const QRectF box(-30.5, 12.25, 70, 90);
    const std::vector<SoftOutline> rings{{box.adjusted(-4, -4, 4, 4), 1.5, 6.0, 0.3}, {box, 1.0, 3.0, 0.5}};
    const std::function<void(QPainter&)> shapes[] = {
        [&](QPainter& p) { paintBlurredRect(p, box, QColor(255, 200, 100, 220), 8.0); },
        [&](QPainter& p) { paintBlurredRectOutline(p, box, 2.0, QColor(255, 255, 255, 200), 5.0); },
        [&](QPainter& p) { paintBlurredRectOutlines(p, rings, QColor(120, 255, 160)); },
    };
    for (const bool clipped : {false, true}) {
        for (std::size_t i = 0; i < std::size(shapes); ++i) {
            SCOPED_TRACE(::testing::Message() << "clipped " << clipped << ", shape " << i);
            const auto draw = [&](QPainter& p) {
                p.translate(3, 2);
                if (clipped) p.setClipRect(QRect(10, 5, 30, 40));
                shapes[i](p);
            };
            const QImage seen = drawn(1.0, draw);
            QPicture recorded;
            {
                QPainter p(&recorded);
                draw(p);
            }
            const QImage whole = drawn(1.0, [&](QPainter& p) { p.drawPicture(0, 0, recorded); });
            EXPECT_EQ(seen, whole);
            EXPECT_GT(qAlpha(seen.pixel(38, 14)), 0) << "something is drawn";
        }
    }
}

}  // namespace
}  // namespace torvelina
