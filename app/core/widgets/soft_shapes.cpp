#include "app/core/widgets/soft_shapes.h"

#include "app/core/utils/gaussian_blur.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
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

namespace {

// Coverage along one axis of the interval [from, to] blurred with sigma.
double blurredInterval(double x, double from, double to, double sigma) {
    const double k = 1.0 / (sigma * std::sqrt(2.0));
    return std::clamp(0.5 * (std::erf((x - from) * k) - std::erf((x - to) * k)), 0.0, 1.0);
}

QLinearGradient intervalGradient(QPointF start, QPointF end, double from, double to, double sigma,
                                 const QColor& color) {
    QLinearGradient gradient(start, end);
    constexpr int kStops = 24;
    const double length = QLineF(start, end).length();
    for (int i = 0; i <= kStops; ++i) {
        const double at = length * i / kStops;
        QColor c = color;
        c.setAlphaF(float(color.alphaF() * blurredInterval(at, from, to, sigma)));
        gradient.setColorAt(double(i) / kStops, c);
    }
    return gradient;
}

// The blurred rectangle `rect` (in the layer's coordinates of an area `size`) in `color`.
void paintProduct(QPainter& layer, QSizeF size, const QRectF& rect, const QColor& color, double sigma) {
    layer.fillRect(QRectF(QPointF(), size),
                   intervalGradient({0, 0}, {size.width(), 0}, rect.left(), rect.right(), sigma, color));
    const QPainter::CompositionMode mode = layer.compositionMode();
    layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    layer.fillRect(QRectF(QPointF(), size),
                   intervalGradient({0, 0}, {0, size.height()}, rect.top(), rect.bottom(), sigma, Qt::black));
    layer.setCompositionMode(mode);
}

QImage layerFor(const QPainter& painter, QSizeF size) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

void paintBlurredRect(QPainter& painter, const QRectF& rect, const QColor& color, double sigma) {
    if (color.alpha() == 0 || rect.isEmpty()) return;
    if (sigma < 0.3) {
        painter.fillRect(rect, color);
        return;
    }
    const double margin = std::ceil(3.0 * sigma);
    const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
    QImage image = layerFor(painter, area.size());
    if (image.isNull()) return;
    {
        QPainter layer(&image);
        paintProduct(layer, area.size(), rect.translated(-area.topLeft()), color, sigma);
    }
    painter.drawImage(area.topLeft(), image);
}

void paintBlurredRectOutline(QPainter& painter, const QRectF& rect, double strokeWidth, const QColor& color,
                             double sigma) {
    if (color.alpha() == 0 || rect.isEmpty() || strokeWidth <= 0) return;
    const double half = strokeWidth / 2.0;
    const QRectF outer = rect.adjusted(-half, -half, half, half);
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    const double margin = std::ceil(3.0 * std::max(sigma, 0.3));
    const QRectF area = outer.adjusted(-margin, -margin, margin, margin);
    QImage image = layerFor(painter, area.size());
    if (image.isNull()) return;
    {
        QPainter layer(&image);
        paintProduct(layer, area.size(), outer.translated(-area.topLeft()), color, std::max(sigma, 0.3));
        if (!inner.isEmpty()) {
            // What lies inside the inner edge is taken out again.
            QImage hole = layerFor(painter, area.size());
            {
                QPainter holeLayer(&hole);
                paintProduct(holeLayer, area.size(), inner.translated(-area.topLeft()), Qt::black,
                             std::max(sigma, 0.3));
            }
            layer.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            layer.drawImage(QPointF(), hole);
        }
    }
    painter.drawImage(area.topLeft(), image);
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
