#pragma once
// Gaussian-looking glows for painters: a picture blurred by three box passes (the variance of a
// Gaussian of the given sigma), and drawing that renders something offscreen (at a fraction of
// the painter's resolution for a wide blur), blurs it and lays it back, limited to the area it
// can reach.

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QRectF>

#include <functional>

class QPainter;
class QPainterPath;

namespace torvelina {

// An ARGB32 premultiplied picture blurred in place; a sigma under 0.5 device pixels leaves it.
void blurImage(QImage& image, double sigmaPx);

// What `draw` paints inside `bounds` (logical coordinates of the painter), blurred by `sigma`
// logical pixels, as a picture placed at its returned offset (logical).
struct GlowPicture {
    QImage image;
    QRectF area;  // where it lies (logical), whatever its resolution
    bool isNull() const { return image.isNull(); }
};
GlowPicture renderGlow(QPainter& painter, const QRectF& bounds, double sigma,
                       const std::function<void(QPainter&)>& draw);

// Renders and draws at once.
void drawBlurred(QPainter& painter, const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw);

// A pen with round joins and caps.
QPen roundPen(const QBrush& brush, double width);
// `path` stroked with a round pen of `colour` and `width`, blurred by `sigma`: a curve's glow.
void glowStroke(QPainter& painter, const QPainterPath& path, const QColor& colour, double width, double sigma);

}  // namespace torvelina
