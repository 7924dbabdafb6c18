// The cloud button's outline: its short clockwise arcs, and a paint that leaves a cloud.

#include "app/features/cloud/presentation/widgets/cloud_shape_button.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace torvelina::cloud {
namespace {

TEST(CloudShapeButtonTest, ArcsRunClockwiseTheShortWay) {
    struct Case {
        const char* what;
        QPointF from, to;
        double radius;
        QPointF centre;
        double start, sweep;
    };
    const std::vector<Case> cases{
        // Up the left side: half a circle bulging to the left.
        {"semicircle up", {10, 100}, {10, 60}, 20, {10, 80}, -90, -180},
        // A quarter from the left point to the top point of a circle round the origin.
        {"quarter", {-10, 0}, {0, -10}, 10, {0, 0}, 180, -90},
        // A radius shorter than half the chord grows to it.
        {"short radius", {0, 0}, {20, 0}, 4, {10, 0}, 180, -180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClockwiseArc arc = clockwiseShortArc(c.from, c.to, c.radius);
        EXPECT_NEAR(arc.centre.x(), c.centre.x(), 1e-6);
        EXPECT_NEAR(arc.centre.y(), c.centre.y(), 1e-6);
        EXPECT_NEAR(std::remainder(arc.startDegrees - c.start, 360.0), 0.0, 1e-6);
        EXPECT_NEAR(arc.sweepDegrees, c.sweep, 1e-6);
        QPainterPath path;
        path.moveTo(c.from);
        addClockwiseShortArc(path, c.to, c.radius);
        EXPECT_NEAR(path.currentPosition().x(), c.to.x(), 1e-3);
        EXPECT_NEAR(path.currentPosition().y(), c.to.y(), 1e-3);
    }
}

TEST(CloudShapeButtonTest, TheOutlineFillsTheAreaAndThePaintIsNotEmpty) {
    const QPainterPath outline = cloudOutline(232, 82);
    const QRectF box = outline.boundingRect();
    EXPECT_NEAR(box.bottom(), 82, 0.5);
    EXPECT_GT(box.top(), 0);
    EXPECT_TRUE(outline.contains(QPointF(116, 60)));
    EXPECT_FALSE(outline.contains(QPointF(2, 2)));

    CloudShapeButton button(QStringLiteral("Music from the cloud"));
    EXPECT_EQ(button.size(), QSize(232, 82));
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(painted, image.width() * image.height() / 3);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "the corner stays clear of the cloud";

    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 78));
    EXPECT_EQ(clicked.size(), 1) << "the whole area takes the tap";
}

}  // namespace
}  // namespace torvelina::cloud
