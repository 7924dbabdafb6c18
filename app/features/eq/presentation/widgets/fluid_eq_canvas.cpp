/*
 * Turns raw mouse, key and focus events into the gesture callbacks, and draws the stored inputs
 * through fluid_eq::paint. pressedAt_ and dragging_ carry the gesture between events: a left press
 * sets the first, enough travel sets the second, and the release ends as a drag or as a click. The
 * press itself reports nothing, because its meaning is still open.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace torvelina {

FluidEqCanvas::FluidEqCanvas(Gestures gestures, QWidget* parent) : QWidget(parent), gestures_(std::move(gestures)) {
    setObjectName(QStringLiteral("windows_eq_graph_canvas"));
    // Without tracking, moves arrive only while a button is held, and hover would stay silent.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
}

void FluidEqCanvas::setInputs(const FluidEqPaintInputs& inputs) {
    if (inputs == inputs_) return;
    inputs_ = inputs;
    update();
}

void FluidEqCanvas::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    fluid_eq::paint(painter, QSizeF(size()), inputs_, &glows_);
}

void FluidEqCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    pressedAt_ = event->position();
}

void FluidEqCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (!pressedAt_) {
        if (gestures_.hover) gestures_.hover(at);
        setCursor(gestures_.overNode && gestures_.overNode(at) ? Qt::OpenHandCursor : Qt::CrossCursor);
        return;
    }
    if (!dragging_) {
        // Travel is |dx| + |dy|: with a drag distance of 10, moving by 4 and 5 can still end as a
        // click, while 6 and 5 starts a drag.
        if ((at - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
        // The drag starts from the press point, so it picks what was pressed and not what the
        // pointer has reached since. The same move then goes on to dragUpdate.
        if (gestures_.dragStart) gestures_.dragStart(*pressedAt_);
    }
    if (dragging_ && gestures_.dragUpdate) gestures_.dragUpdate(at);
}

void FluidEqCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    pressedAt_.reset();
    if (dragging_) {
        dragging_ = false;
        setCursor(Qt::CrossCursor);
        if (gestures_.dragEnd) gestures_.dragEnd();
        return;
    }
    if (gestures_.click) gestures_.click(event->position());
}

void FluidEqCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && dragging_) return cancelDrag();
    if (event->key() == Qt::Key_Delete && !dragging_ && gestures_.deleteSelected) return gestures_.deleteSelected();
    QWidget::keyPressEvent(event);
}

void FluidEqCanvas::focusOutEvent(QFocusEvent* event) {
    if (dragging_) cancelDrag();
    QWidget::focusOutEvent(event);
}

void FluidEqCanvas::leaveEvent(QEvent* event) {
    if (!pressedAt_ && gestures_.leave) gestures_.leave();
    QWidget::leaveEvent(event);
}

void FluidEqCanvas::cancelDrag() {
    // The press stays held until release, which then ends nothing.
    pressedAt_.reset();
    dragging_ = false;
    setCursor(Qt::CrossCursor);
    if (gestures_.dragCancel) gestures_.dragCancel();
}

}  // namespace torvelina
