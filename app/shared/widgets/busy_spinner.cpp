/*
 * Paints three quarters of a ring and turns it with a timer that the show and hide events start
 * and stop, so a hidden spinner causes no wake-ups.
 */
#include "app/shared/widgets/busy_spinner.h"

#include <QPainter>

namespace torvelina {

BusySpinner::BusySpinner(int size, QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(size, size);
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 24 degrees every 40 ms makes a full turn in 15 ticks, 0.6 seconds.
        angle_ = (angle_ + 24) % 360;
        update();
    });
}

void BusySpinner::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void BusySpinner::showEvent(QShowEvent*) { timer_.start(); }
void BusySpinner::hideEvent(QHideEvent*) { timer_.stop(); }

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1.5, width() / 9.0);
    p.setPen(QPen(colour_, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // drawArc counts sixteenths of a degree counter-clockwise, so the negated angle turns the arc
    // clockwise.
    p.drawArc(ring, -angle_ * 16, 270 * 16);
}

}  // namespace torvelina
