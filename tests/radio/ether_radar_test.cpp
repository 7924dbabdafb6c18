// The radar's drawing: the bearing labels' turns, the grid drawn once per size, the sweep's
// wedge trailing behind its beam, and the sweep's frame ticker, which runs only while there is
// something to turn or fade and stops while hidden.

#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/widgets/ether_radar_grid.h"
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"
#include "app/features/radio/presentation/widgets/ether_radar_sweep.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

TEST(EtherRadarGrid, LabelsBetweenTheQuartersTurnHalfAroundToReadUpright) {
    struct Case {
        int bearing;
        double turn;
    };
    for (const Case c : {Case{0, 0}, Case{30, 30}, Case{90, 90}, Case{120, 300}, Case{180, 360}, Case{240, 420},
                         Case{270, 270}, Case{300, 300}})
        EXPECT_DOUBLE_EQ(radarBearingLabelTurn(c.bearing), c.turn) << c.bearing;
}

TEST(EtherRadarGrid, IsDrawnOncePerSizeWithItsOuterRingAndNothingInTheCorners) {
    EtherRadarGrid grid;
    const qint64 first = grid.pixmap(QSize(200, 200), 1.0).cacheKey();
    EXPECT_EQ(grid.pixmap(QSize(200, 200), 1.0).cacheKey(), first);
    const QImage drawn = grid.pixmap(QSize(200, 200), 1.0).toImage();
    EXPECT_GT(qAlpha(drawn.pixel(100, 100 - 80)), 100);  // the bold outer ring at 0.4 of the side
    EXPECT_EQ(qAlpha(drawn.pixel(3, 3)), 0);
    EXPECT_NE(grid.pixmap(QSize(300, 300), 1.0).cacheKey(), first);
    EXPECT_TRUE(grid.pixmap(QSize(0, 0), 1.0).isNull() || grid.pixmap(QSize(0, 0), 1.0).size().isEmpty());
}

TEST(EtherRadarSweepPainter, TheWedgeTrailsBehindTheBeamAndNothingLiesAheadOfIt) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EtherRadarSweepPainter sweep;
    {
        QPainter p(&image);
        sweep.paint(p, QSizeF(200, 200), 0, 1.0, QColor(0x44, 0xFF, 0x7A));
    }
    // Angle 0 points right; the sweep turns clockwise, so its trail lies above the beam.
    const auto at = [&](double degrees, double radius) {
        const double theta = degrees * std::numbers::pi / 180;
        return qGreen(image.pixel(int(100 + radius * std::cos(theta)), int(100 + radius * std::sin(theta))));
    };
    EXPECT_GT(at(0, 50), 150);    // the beam
    EXPECT_GT(at(-15, 50), 80);   // just behind it
    EXPECT_LT(at(15, 50), 10);    // just ahead of it
    EXPECT_LT(at(-100, 50), at(-15, 50));  // and fades away behind
    EXPECT_LT(at(-200, 50), at(-100, 50));
    QImage hidden(200, 200, QImage::Format_ARGB32_Premultiplied);
    hidden.fill(Qt::transparent);
    {
        QPainter p(&hidden);
        sweep.paint(p, QSizeF(200, 200), 0, 0.0005, QColor(0x44, 0xFF, 0x7A));
    }
    EXPECT_EQ(hidden.pixel(150, 100), 0u);
}

TEST(EtherRadarSweep, TicksOnlyWhileThereIsSomethingToTurnOrFade) {
    QWidget holder;
    holder.resize(150, 150);
    auto* sweep = new EtherRadarSweep(&holder);
    sweep->resize(150, 150);
    holder.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sweep->ticking());  // no pace from the start: nothing to draw

    sweep->setPace(1.0);
    EXPECT_TRUE(sweep->ticking());
    auto elapsed = 0us;
    for (int i = 0; i < 60; ++i) sweep->tick(elapsed += 16'667us);
    EXPECT_GT(sweep->motion().visibility, 0.9);
    EXPECT_NEAR(sweep->motion().angle, 2 * std::numbers::pi / 5 * 0.45, 0.5);

    sweep->setPace(std::nullopt);
    for (int i = 0; i < 300 && sweep->ticking(); ++i) sweep->tick(elapsed += 16'667us);
    EXPECT_FALSE(sweep->ticking());
    EXPECT_LE(sweep->motion().visibility, 0.001);

    sweep->setPace(0.7);
    EXPECT_TRUE(sweep->ticking());
    holder.hide();
    EXPECT_FALSE(sweep->ticking());
    holder.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sweep->ticking());
}

TEST(EtherRadarScope, AQuietDisplayLeavesTheSweepOutAndKeepsTheBackdropPerSize) {
    EtherRadarScope scope;
    scope.resize(120, 120);
    scope.show();
    QCoreApplication::processEvents();
    scope.setSweep(1.2, QColor(0x44, 0xFF, 0x7A), false);
    EXPECT_TRUE(scope.sweep()->isVisible());
    EXPECT_TRUE(scope.sweep()->ticking());
    scope.setSweep(1.2, QColor(0x44, 0xFF, 0x7A), true);
    EXPECT_FALSE(scope.sweepShown());
    EXPECT_FALSE(scope.sweep()->isVisible());
    EXPECT_FALSE(scope.sweep()->ticking());
    const qint64 key = scope.backdrop().cacheKey();
    EXPECT_EQ(scope.backdrop().cacheKey(), key);
    // The rounded corners show the panel's surface around the black square.
    const QImage backdrop = scope.backdrop().toImage();
    EXPECT_EQ(backdrop.pixelColor(0, 0).rgb(), SkinScope::of(&scope).surface.rgb());
    EXPECT_EQ(backdrop.pixelColor(6, 6).rgb(), QColor(Qt::black).rgb());
}

}  // namespace
}  // namespace torvelina
