/*
 * Paints the label's text itself, shortened to the current width on each paint, so the stored text
 * is never changed and a resize needs no bookkeeping.
 */
#include "app/shared/widgets/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace torvelina {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Ignored lets the layout set the width regardless of the text's length; otherwise a long
    // title would claim room instead of being cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), shownText());
}

}  // namespace torvelina
