/*
 * Paints the skin backgrounds from gradients, hairlines and scattered dots, all placed relative to
 * the given rectangle. The paint method picks a helper by kind and brackets it with save and
 * restore, so the helpers may leave the pen and brush changed. The wrap method chooses the widget
 * that shows the result, and SkinBackgroundWidget calls paint back from its paint event. The
 * scattered patterns use generators seeded with constants, so a repaint at the same size repeats
 * the same picture.
 */
#include "app/core/skins/skin_background.h"

#include "app/core/skins/skin_background_widget.h"
#include "app/core/utils/seeded_random.h"
#include "app/core/widgets/leather_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

QColor argb(QRgb value) { return QColor::fromRgba(value); }

void paintRenaissance(QPainter& p, const QRectF& a) {
    const double shortSide = std::min(a.width(), a.height());
    // The glow sits above the middle by 15% of the height: in an area 800 high it is centred 280
    // below the top.
    const QPointF centre(a.center().x(), a.center().y() - 0.3 * a.height() / 2.0);
    QRadialGradient glow(centre, 1.3 * shortSide);
    glow.setColorAt(0, argb(0xFF2A1015));
    glow.setColorAt(0.5, argb(0xFF180808));
    glow.setColorAt(1, argb(0xFF0A0404));
    p.fillRect(a, glow);
    // An alpha of 0x08 is about 3%, so the lines are a faint texture over the glow.
    p.setPen(QPen(argb(0x08C5A55A), 0.5));
    for (double y = a.top(); y <= a.bottom(); y += 4) p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
    // An empty area has no radius to spread the vignette over. Past the radius the gradient keeps
    // its last colour, so everything further out than half the shorter side is darkened evenly by
    // 25%.
    if (shortSide > 0) {
        QRadialGradient vignette(a.center(), shortSide / 2.0);
        vignette.setColorAt(0, Qt::transparent);
        vignette.setColorAt(1, argb(0x40000000));
        p.fillRect(a, vignette);
    }
}

void paintCyber(QPainter& p, const QRectF& a) {
    QLinearGradient base(a.topLeft(), a.bottomRight());
    base.setColorAt(0, argb(0xFF080818));
    base.setColorAt(0.5, argb(0xFF040410));
    base.setColorAt(1, argb(0xFF060612));
    p.fillRect(a, base);
    p.setPen(QPen(argb(0x0800E5FF), 0.5));
    // Grid positions count from the area's own corner, so an area 100 wide has lines at 0, 40 and
    // 80 wherever it lies.
    for (double x = 0; x <= a.width(); x += 40)
        p.drawLine(QPointF(a.left() + x, a.top()), QPointF(a.left() + x, a.bottom()));
    for (double y = 0; y <= a.height(); y += 40)
        p.drawLine(QPointF(a.left(), a.top() + y), QPointF(a.right(), a.top() + y));
    SeededRandom random(77);
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0x1500E5FF));
    // One number is drawn per grid crossing, column by column. A change in the number of rows
    // therefore shifts the numbers the later columns get and rearranges their dots.
    for (double x = 0; x <= a.width(); x += 40) {
        for (double y = 0; y <= a.height(); y += 40) {
            if (random.nextDouble() < 0.15) p.drawEllipse(QPointF(a.left() + x, a.top() + y), 1.5, 1.5);
        }
    }
    // A strip one unit high at 40% of the height, fading out towards both ends.
    const QRectF scan(a.left(), a.top() + a.height() * 0.4, a.width(), 1);
    QLinearGradient line(scan.topLeft(), scan.topRight());
    line.setColorAt(0, Qt::transparent);
    line.setColorAt(0.5, argb(0x1500E5FF));
    line.setColorAt(1, Qt::transparent);
    p.fillRect(scan, line);
}

void paintVintage(QPainter& p, const QRectF& a) {
    QLinearGradient base(a.topLeft(), a.bottomLeft());
    base.setColorAt(0, argb(0xFF1A1208));
    base.setColorAt(0.5, argb(0xFF140E06));
    base.setColorAt(1, argb(0xFF0E0A04));
    p.fillRect(a, base);
    SeededRandom random(33);
    p.setPen(Qt::NoPen);
    // The order of the draws is part of the picture: adding or swapping one changes all the spots
    // after it. Positions scale with the area but radii do not; draws of 0.5 give an opacity of
    // 0.05 and a radius of 1.25 at any size.
    for (int i = 0; i < 150; ++i) {
        const double x = random.nextDouble() * a.width();
        const double y = random.nextDouble() * a.height();
        const int red = 160 + random.nextInt(60);
        const int green = 100 + random.nextInt(50);
        const int blue = 40 + random.nextInt(30);
        const double opacity = 0.03 + random.nextDouble() * 0.04;
        const double radius = 0.5 + random.nextDouble() * 1.5;
        QColor c(red, green, blue);
        c.setAlphaF(float(opacity));
        p.setBrush(c);
        p.drawEllipse(QPointF(a.left() + x, a.top() + y), radius, radius);
    }
    // The streaks go on with the same generator, so changing the number of spots above moves them
    // as well.
    for (int i = 0; i < 30; ++i) {
        const double y = random.nextDouble() * a.height();
        const double opacity = 0.02 + random.nextDouble() * 0.03;
        QColor c(140, 100, 50);
        c.setAlphaF(float(opacity));
        p.setPen(QPen(c, 0.3));
        p.drawLine(QPointF(a.left(), a.top() + y), QPointF(a.right(), a.top() + y));
    }
}

}  // namespace

void SkinBackground::paint(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
        case SkinBackgroundKind::minimalGradient: {
            QLinearGradient g(area.topLeft(), area.bottomLeft());
            g.setColorAt(0, argb(0xFF1A1A1A));
            g.setColorAt(1, argb(0xFF0E0E0E));
            painter.fillRect(area, g);
            break;
        }
        case SkinBackgroundKind::renaissance:
            paintRenaissance(painter, area);
            break;
        case SkinBackgroundKind::cyber:
            paintCyber(painter, area);
            break;
        case SkinBackgroundKind::vintage:
            paintVintage(painter, area);
            break;
        case SkinBackgroundKind::leather:  // painted by its own widget; its base colour here
            painter.fillRect(area, argb(0xFF0A0A0A));
            break;
        case SkinBackgroundKind::flat:
            painter.fillRect(area, color);
            break;
    }
    painter.restore();
}

// The background is handed to the new widget by value, so this object need not outlive it.
QWidget* SkinBackground::wrap(QWidget* child, QWidget* parent) const {
    if (kind == SkinBackgroundKind::leather) return new LeatherBackground(child, 0.06, parent);
    return new SkinBackgroundWidget(*this, child, parent);
}

}  // namespace torvelina
