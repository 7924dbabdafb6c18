#include "app/features/player/presentation/widgets/skin_glow.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina::player {

void paintSoftGlow(QPainter& painter, const QRectF& shape, double cornerRadius, const QColor& color,
                   double blur, double spread) {
    if (color.alpha() == 0 || blur <= 0) return;
    constexpr int kRings = 8;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Rings from the outside in, each adding a little: the sum fades from the colour at the
    // shape's edge to nothing at blur's end.
    for (int i = kRings; i >= 1; --i) {
        const double grow = spread + blur * i / kRings;
        QColor ring = color;
        ring.setAlphaF(float(color.alphaF() / kRings));
        painter.setBrush(ring);
        painter.drawRoundedRect(shape.adjusted(-grow, -grow, grow, grow), cornerRadius + grow,
                                cornerRadius + grow);
    }
    painter.restore();
}

}  // namespace torvelina::player
