#pragma once
// A soft glow around a rounded shape, as a blurred shadow of the given colour: it fades out over
// `blur` pixels beyond the shape grown by `spread`.

#include <QColor>
#include <QRectF>

class QPainter;

namespace torvelina::player {

void paintSoftGlow(QPainter& painter, const QRectF& shape, double cornerRadius, const QColor& color,
                   double blur, double spread);

}  // namespace torvelina::player
