#pragma once
// Blurred shapes for glows and shadows. A blurred circle is drawn as a radial gradient that
// follows the profile of a Gaussian-blurred disc, a blurred rectangle as the product of two edge
// gradients, so no image has to be blurred per frame.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace torvelina {

// A filled circle of `radius` in `color`, blurred with `sigma`.
void paintBlurredCircle(QPainter& painter, QPointF centre, double radius, const QColor& color, double sigma);

// A rectangle in `color`, blurred with `sigma`: the blur of a rectangle is the product of two
// edge profiles, computed for each pixel of a small layer (no image is blurred).
void paintBlurredRect(QPainter& painter, const QRectF& rect, const QColor& color, double sigma);

// The outline of `rect` stroked `strokeWidth` wide in `color`, blurred with `sigma`.
void paintBlurredRectOutline(QPainter& painter, const QRectF& rect, double strokeWidth, const QColor& color,
                             double sigma);

// Several blurred outlines in one colour at their own alphas, laid down as one picture: a
// halo of rings costs one layer instead of one each. Their alphas add, which is how faint rings
// laid one over another look.
struct SoftOutline {
    QRectF rect;
    double strokeWidth = 1.0;
    double sigma = 1.0;
    double alpha = 1.0;
};
void paintBlurredRectOutlines(QPainter& painter, const std::vector<SoftOutline>& outlines, const QColor& color);

// A fully rounded rectangle (a pill) in `color`, blurred with `sigma`.
void paintBlurredPill(QPainter& painter, const QRectF& rect, const QColor& color, double sigma);

}  // namespace torvelina
