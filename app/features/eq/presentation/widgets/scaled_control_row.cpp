/*
 * Places controls left to right from their size hints and shrinks them by one common factor when
 * the row is too narrow. relayout does this after an addition, a resize or a layout request, and
 * leaves the factor on each shown item for paintScale to read.
 */
#include "app/features/eq/presentation/widgets/scaled_control_row.h"

#include "app/features/eq/presentation/widgets/paint_scale.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace torvelina {

ScaledControlRow::ScaledControlRow(int gap, QWidget* parent) : QWidget(parent), gap_(gap) {}

void ScaledControlRow::addItem(QWidget* item) {
    item->setParent(this);
    items_.append(item);
    relayout();
}

int ScaledControlRow::naturalWidth() const {
    int width = 0;
    int shown = 0;
    for (QWidget* item : items_) {
        if (item->isHidden()) continue;
        width += item->sizeHint().width();
        ++shown;
    }
    // With nothing shown, max keeps the gap count at 0 instead of -1.
    return width + std::max(0, shown - 1) * gap_;
}

QSize ScaledControlRow::sizeHint() const {
    int height = 0;
    // Hidden items count here, so the row's height hint stays put when one is shown or hidden.
    for (QWidget* item : items_) height = std::max(height, item->sizeHint().height());
    return {naturalWidth(), height};
}

void ScaledControlRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool ScaledControlRow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(event);
}

void ScaledControlRow::relayout() {
    const int natural = naturalWidth();
    // A natural width of 400 in a row of 300 gives 0.75; gaps shrink too.
    scale_ = natural > 0 && natural > width() ? double(width()) / natural : 1.0;
    double x = 0;
    for (QWidget* item : items_) {
        if (item->isHidden()) continue;
        const QSize size = item->sizeHint();
        const QSizeF scaled = QSizeF(size) * scale_;
        item->setProperty(kPaintScaleProperty, scale_);
        // The row decides the controls' sizes.
        item->setMinimumSize(0, 0);
        // Limits left on a control would make setGeometry clamp the scaled size.
        item->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const double y = (height() - scaled.height()) / 2;
        item->setGeometry(QRect(int(std::lround(x)), int(std::lround(y)), int(std::ceil(scaled.width())),
                                int(std::ceil(scaled.height()))));
        item->update();
        x += scaled.width() + gap_ * scale_;
    }
}

}  // namespace torvelina
