/*
 * Paints a round button from the icon and two colours last given to setLook, which schedules the
 * repaint; the fixed size keeps the disc a circle.
 */
#include "app/features/player/presentation/widgets/player_action_button.h"

#include <QPainter>

namespace torvelina::player {

PlayerActionButton::PlayerActionButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PlayerActionButton::setLook(MaterialIcon icon, const QColor& iconColor, const QColor& ring) {
    icon_ = icon;
    iconColor_ = iconColor;
    ring_ = ring;
    update();
}

void PlayerActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 0, int(0.72 * 255)));
    // Keyboard focus shows as the ring taking the icon's colour.
    p.setPen(QPen(hasFocus() ? iconColor_ : ring_, 1.2));
    // Inset by half the 1.2 pen, so the ring's outer edge is not cut off.
    p.drawEllipse(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6));
    constexpr double kIcon = 23;
    MaterialIcons::paint(p, icon_, QRectF((kSide - kIcon) / 2, (kSide - kIcon) / 2, kIcon, kIcon),
                         iconColor_);
}

}  // namespace torvelina::player
