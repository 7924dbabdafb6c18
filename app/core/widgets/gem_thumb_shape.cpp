/*
 * Paints the gem from back to front: a blurred glow, four triangular facets meeting at the centre,
 * an outline, a smaller lighter diamond and a highlight. The facet and diamond shades are derived
 * from the one given colour with mixTowards, so they follow it. The order matters, as later layers
 * cover parts of earlier ones.
 */
#include "app/core/widgets/gem_thumb_shape.h"

#include "app/core/widgets/soft_shapes.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace torvelina {

QColor mixTowards(const QColor& color, const QColor& target, double amount) {
    // A channel of 0.2 mixed 0.55 of the way to 1.0 becomes 0.2 + 0.8 x 0.55 = 0.64.
    const double t = std::clamp(amount, 0.0, 1.0);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(color.redF(), target.redF())),
                            float(mix(color.greenF(), target.greenF())),
                            float(mix(color.blueF(), target.blueF())), color.alphaF());
}

void paintGem(QPainter& painter, QPointF c, const QColor& k, double r) {
    const QPointF top(c.x(), c.y() - r);
    const QPointF right(c.x() + r, c.y());
    const QPointF bottom(c.x(), c.y() + r);
    const QPointF left(c.x() - r, c.y());
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor light = mixTowards(k, white, 0.55);

    QColor glow = k;
    glow.setAlphaF(float(k.alphaF() * 0.38));
    // The blur fades out three sigmas past its radius: for r = 8 it reaches 8 + 1.5 + 18 = 27.5
    // units from the centre.
    paintBlurredCircle(painter, c, r + 1.5, glow, 6.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    auto facet = [&](QPointF a, QPointF b, const QColor& fill) {
        painter.setBrush(fill);
        painter.drawPolygon(QPolygonF({a, b, c}));
    };
    // The light falls from the upper left, so the facet opposite, at the lower right, is the
    // darkest.
    facet(left, top, light);
    facet(top, right, k);
    facet(bottom, left, mixTowards(k, black, 0.22));
    facet(right, bottom, mixTowards(k, black, 0.45));

    QColor outline = white;
    outline.setAlphaF(0.35f);
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygonF({top, right, bottom, left}));

    const double s = 0.42 * r;
    QColor table = mixTowards(light, white, 0.35);
    table.setAlphaF(0.92f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(table);
    painter.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - s), QPointF(c.x() + s, c.y()),
                                   QPointF(c.x(), c.y() + s), QPointF(c.x() - s, c.y())}));

    QColor sparkle = white;
    sparkle.setAlphaF(0.95f);
    painter.setBrush(sparkle);
    painter.drawEllipse(QPointF(c.x() - 0.29 * r, c.y() - 0.38 * r), 0.13 * r, 0.13 * r);
    painter.restore();
}

}  // namespace torvelina
