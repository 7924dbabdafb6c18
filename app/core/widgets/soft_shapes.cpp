#include "app/core/widgets/soft_shapes.h"

#include "app/core/utils/gaussian_blur.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace torvelina {

void paintBlurredCircle(QPainter& painter, QPointF centre, double radius, const QColor& color, double sigma) {
    if (color.alpha() == 0 || radius <= 0) return;
    if (sigma <= 0) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(centre, radius, radius);
        painter.restore();
        return;
    }
    const double outer = radius + 3.0 * sigma;
    QRadialGradient gradient(centre, outer);
    constexpr int kStops = 16;
    for (int i = 0; i <= kStops; ++i) {
        const double d = outer * i / kStops;
        // Coverage of a blurred edge at distance d from the centre.
        const double coverage = 0.5 * std::erfc((d - radius) / (sigma * std::sqrt(2.0)));
        QColor c = color;
        c.setAlphaF(float(color.alphaF() * std::min(1.0, coverage)));
        gradient.setColorAt(double(i) / kStops, c);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, outer, outer);
    painter.restore();
}

void paintBlurredPill(QPainter& painter, const QRectF& rect, const QColor& color, double sigma) {
    if (color.alpha() == 0 || rect.isEmpty()) return;
    const double margin = std::ceil(3.0 * sigma);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const double r = rect.height() / 2.0;
        p.drawRoundedRect(QRectF(QPointF(margin, margin), rect.size()), r, r);
    }
    image = gaussianBlur(image, sigma * dpr, BlurEdges::transparent);
    image.setDevicePixelRatio(dpr);
    painter.drawImage(area.topLeft(), image);
}

}  // namespace torvelina
