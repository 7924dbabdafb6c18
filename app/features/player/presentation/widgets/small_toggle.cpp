/*
 * Paints a round icon button from the look last handed to setLook(), which stores the values and
 * schedules a repaint; clicks and keyboard handling come from QAbstractButton.
 */
#include "app/features/player/presentation/widgets/small_toggle.h"

#include "app/features/player/presentation/widgets/player_colors.h"

#include <QPainter>

namespace torvelina::player {

SmallToggle::SmallToggle(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void SmallToggle::setLook(MaterialIcon icon, bool active, const QColor& accent, const QColor& dim) {
    icon_ = icon;
    active_ = active;
    accent_ = accent;
    dim_ = dim;
    update();
}

void SmallToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5-wide pen straddles the outline, 0.75 on either side, so an inset of 1 keeps the ring
    // from being clipped at the widget's edge.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setBrush(active_ ? fadedBy(accent_, 0.15) : QColor(Qt::transparent));
    p.setPen(QPen(active_ ? fadedBy(accent_, 0.5) : fadedBy(dim_, hasFocus() ? 0.8 : 0.3), 1.5));
    p.drawEllipse(circle);
    const double icon = 18;
    // Centres the icon: (36 - 18) / 2 leaves 9 pixels on each side.
    MaterialIcons::paint(p, icon_, QRectF((kSide - icon) / 2, (kSide - icon) / 2, icon, icon),
                         active_ ? accent_ : dim_);
}

}  // namespace torvelina::player
