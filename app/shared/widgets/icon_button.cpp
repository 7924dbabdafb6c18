/*
 * Paints one icon centred in the button, over either a filled disc or, without one, a faint white
 * circle that shows only on hover or focus. The setters and the enter and leave events just store
 * state and ask for a repaint; paintEvent() works out the look from that state and from the
 * button's enabled and pressed flags.
 */
#include "app/shared/widgets/icon_button.h"

#include <QPainter>

namespace torvelina {

IconButton::IconButton(MaterialIcon icon, int iconSize, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), iconSize_(iconSize) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by click, so the focus highlight does not linger after a mouse
    // press.
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::setIcon(MaterialIcon icon) {
    if (icon == icon_) return;
    icon_ = icon;
    update();
}

void IconButton::setIconColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void IconButton::setDisc(const QColor& color) {
    disc_ = color;
    update();
}

// Leaves 6 pixels on each side of the icon: a 24 pixel icon asks for 36 by 36.
QSize IconButton::sizeHint() const { return {iconSize_ + 12, iconSize_ + 12}; }

void IconButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const bool live = isEnabled() && (hovered_ || hasFocus());
    if (disc_.isValid()) {
        const double side = std::min(area.width(), area.height());
        const QRectF circle(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
        QColor fill = disc_;
        // The order sets the priority: disabled wins over pressed, and pressed over hovered or
        // focused, so a pressed disc darkens even though the pointer is over it.
        if (!isEnabled())
            fill.setAlphaF(0.35);
        else if (isDown())
            fill = fill.darker(115);
        else if (live)
            fill = fill.lighter(112);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
    } else if (live) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, isDown() ? 34 : 20));
        const double side = std::min(area.width(), area.height());
        p.drawEllipse(area.center(), side / 2, side / 2);
    }
    // Dividing by 2.0 keeps the half pixel of an odd icon size, which integer division would drop
    // and so shift the icon off centre.
    const QRectF box(area.center().x() - iconSize_ / 2.0, area.center().y() - iconSize_ / 2.0, iconSize_,
                     iconSize_);
    MaterialIcons::paint(p, icon_, box, color_);
}

}  // namespace torvelina
