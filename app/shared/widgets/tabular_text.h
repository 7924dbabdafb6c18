#pragma once
// Text whose figures all take the same width, so a changing time or percentage does not
// shift sideways: every digit is drawn centred in a cell as wide as the widest digit.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace torvelina {

double tabularTextWidth(const QFont& font, const QString& text);
// Draws `text` centred (horizontally and vertically) in `box`.
void paintTabularText(QPainter& painter, const QRectF& box, const QString& text);

}  // namespace torvelina
