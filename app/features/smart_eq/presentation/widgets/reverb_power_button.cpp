/*
 * Paints a pill-shaped power button whose colours follow a fade between unlit and lit. A click
 * only calls the callback; the lit state changes when the owner calls setOn, so the button never
 * shows a state the owner has not confirmed.
 */
#include "app/features/smart_eq/presentation/widgets/reverb_power_button.h"

#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina::smart_eq {

ReverbPowerButton::ReverbPowerButton(QString label, QColor accent, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), accent_(accent), onTap_(std::move(onTap)), lit_(new LitAnimation(this)) {
    lit_->setDurationMs(170);
    setText(std::move(label));
    setCursor(Qt::PointingHandCursor);
    setFont(studio::figureFont(9, true));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
    lit_->fadeTo(0.0);
}

void ReverbPowerButton::setOn(bool on) {
    on_ = on;
    lit_->fadeTo(on ? 1.0 : 0.0);
    update();
}

// Painting takes 29 px left of the label and 11 px right of it, so the 44 leaves 4 px to spare.
QSize ReverbPowerButton::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 44, 32}; }

void ReverbPowerButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = lit_->progress();
    const QColor ink = studio::mixColor(studio::kUnlitText, accent_, t);
    const QRectF box = QRectF(rect()).adjusted(1, 3, -1, -3);
    // The frame switches colour past the fade's midpoint, while the fill and the ink blend all the
    // way.
    p.setPen(QPen(t > 0.5 ? studio::withOpacity(accent_, 0.8) : studio::withOpacity(studio::kUnlitFrame, 0.7), 1.0));
    p.setBrush(studio::withOpacity(accent_, 0.12 * t));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // The power sign: an open ring and its bar.
    const QPointF c(box.left() + 16, box.center().y());
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: from 120° over
    // 300° the ring ends at 60°, leaving the top open for the bar.
    p.drawArc(QRectF(c.x() - 5.5, c.y() - 5, 11, 11), 120 * 16, 300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() - 1));
    p.setFont(font());
    p.drawText(box.adjusted(28, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace torvelina::smart_eq
