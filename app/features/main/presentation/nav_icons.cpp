/*
 * Draws each icon from filled shapes on a 24-unit grid, laying the details over the body in the
 * cutout colour. The holes are therefore painted, not transparent, and `cutout` has to match what
 * lies behind the icon.
 */
#include "app/features/main/presentation/nav_icons.h"

#include <QPainterPath>

namespace torvelina {

void paintNavIcon(QPainter& p, NavIcon icon, const QRectF& box, const QColor& color, const QColor& cutout) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // A 48-pixel box gives a scale of 2, so the play circle's radius of 10 units becomes 20
    // pixels. Width and height scale separately, so a box that is not square stretches the icon.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setPen(Qt::NoPen);
    switch (icon) {
        case NavIcon::libraryMusic: {
            // A stack of records with a note on the front one.
            p.setBrush(color);
            QPainterPath back;
            back.addRect(2, 6, 2, 16);
            back.addRect(2, 20, 16, 2);
            p.drawPath(back);
            p.drawRoundedRect(QRectF(6, 2, 16, 16), 1.5, 1.5);
            p.setBrush(cutout);
            p.drawEllipse(QPointF(12.5, 13), 2.5, 2.5);
            // The stem ends at y 13, the height of the note head's centre, and overlaps the head's
            // right edge at x 15, so the two join.
            p.drawRect(QRectF(14, 5, 1.6, 8));
            p.drawRect(QRectF(14, 5, 4.5, 2));
            break;
        }
        case NavIcon::playCircle: {
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 12), 10, 10);
            p.setBrush(cutout);
            QPainterPath triangle;
            triangle.moveTo(10, 7.5);
            triangle.lineTo(16.5, 12);
            triangle.lineTo(10, 16.5);
            triangle.closeSubpath();
            p.drawPath(triangle);
            break;
        }
        case NavIcon::radio: {
            p.setBrush(color);
            p.drawRoundedRect(QRectF(2, 7, 20, 15), 2, 2);
            QPainterPath antenna;
            antenna.moveTo(4, 6.2);
            antenna.lineTo(17.5, 1.2);
            antenna.lineTo(18.2, 3.0);
            antenna.lineTo(6.8, 7.0);
            antenna.closeSubpath();
            p.drawPath(antenna);
            p.setBrush(cutout);
            p.drawEllipse(QPointF(8, 15), 3.5, 3.5);
            p.drawRect(QRectF(14, 11, 6, 1.6));
            p.drawRect(QRectF(14, 14.2, 6, 1.6));
            p.drawRect(QRectF(14, 17.4, 6, 1.6));
            break;
        }
    }
    p.restore();
}

}  // namespace torvelina
