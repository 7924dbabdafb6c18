/*
 * Measures and paints text with digits in equal cells, a cell being the widest advance among 0 to
 * 9 in the font. Painting calls the measuring function to find its left edge, so both must step by
 * the same widths. Characters that are not digits keep their own advance.
 */
#include "app/shared/widgets/tabular_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace torvelina {

namespace {

double digitCell(const QFontMetricsF& metrics) {
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar::fromLatin1(digit)));
    return widest;
}

}  // namespace

double tabularTextWidth(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    double width = 0;
    for (const QChar c : text) width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

void paintTabularText(QPainter& painter, const QRectF& box, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    double x = box.center().x() - tabularTextWidth(painter.font(), text) / 2;
    // With ascent 12 and descent 4 the baseline lies 4 below the centre, so the text reaches 8
    // either way.
    const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    for (const QChar c : text) {
        const double advance = metrics.horizontalAdvance(c);
        const double width = c.isDigit() ? cell : advance;
        painter.drawText(QPointF(x + (width - advance) / 2, baseline), QString(c));
        x += width;
    }
}

}  // namespace torvelina
