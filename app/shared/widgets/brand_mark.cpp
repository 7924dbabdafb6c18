/*
 * Draws the mark as plain shapes inside the largest square centred in the box: a shaded disc, a
 * near-black circle that leaves a rim of it showing, and a row of rounded bars. Each measure is a
 * fraction of the square's side, so the proportions hold at any size.
 */
#include "app/shared/widgets/brand_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace torvelina {

void paintBrandMark(QPainter& p, const QRectF& box, const QColor& accent) {
    const double side = std::min(box.width(), box.height());
    const QRectF disc(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient starts above and left of the disc's centre, so the light seems to fall from
    // there.
    QRadialGradient fill(disc.center() - QPointF(side * 0.18, side * 0.22), side * 0.75);
    fill.setColorAt(0, accent.lighter(135));
    fill.setColorAt(0.6, accent);
    fill.setColorAt(1, accent.darker(160));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);
    p.setBrush(QColor(0x0A, 0x0A, 0x0A));
    const double inner = side * 0.36;
    p.drawEllipse(disc.center(), inner, inner);
    // Five bars of a waveform, tallest in the middle.
    const double heights[] = {0.22, 0.42, 0.62, 0.42, 0.22};
    const double bar = side * 0.07;
    const double gap = side * 0.045;
    // The row is 5 × 0.07 + 4 × 0.045 = 0.53 of the side, well within the dark circle's 0.72.
    double x = disc.center().x() - (5 * bar + 4 * gap) / 2;
    p.setBrush(accent.lighter(115));
    for (const double h : heights) {
        const double height = inner * 2 * h;
        p.drawRoundedRect(QRectF(x, disc.center().y() - height / 2, bar, height), bar / 2, bar / 2);
        x += bar + gap;
    }
    p.restore();
}

}  // namespace torvelina
