#pragma once
// Blurred shapes for glows and shadows. A blurred circle is drawn as a radial gradient that
// follows the profile of a Gaussian-blurred disc, so no image has to be blurred per frame.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace torvelina {

// A filled circle of `radius` in `color`, blurred with `sigma`.
void paintBlurredCircle(QPainter& painter, QPointF centre, double radius, const QColor& color, double sigma);

// A fully rounded rectangle (a pill) in `color`, blurred with `sigma`.
void paintBlurredPill(QPainter& painter, const QRectF& rect, const QColor& color, double sigma);

}  // namespace torvelina
