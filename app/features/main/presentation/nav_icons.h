#pragma once
// The bar's icons, drawn as vector shapes in a 24-unit box.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace torvelina {

enum class NavIcon { libraryMusic, playCircle, radio };

// Paints the icon into `box` (scaled from 24 units) in `color`; `cutout` fills its holes.
void paintNavIcon(QPainter& painter, NavIcon icon, const QRectF& box, const QColor& color,
                  const QColor& cutout);

}  // namespace torvelina
