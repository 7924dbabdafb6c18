#pragma once
// The application's mark, drawn: a gold disc with a dark ring and a small waveform across it.

#include <QColor>
#include <QRectF>

class QPainter;

namespace torvelina {

void paintBrandMark(QPainter& painter, const QRectF& box, const QColor& accent);

}  // namespace torvelina
