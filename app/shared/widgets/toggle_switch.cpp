/*
 * Paints a checkable button as a track and a knob, reading the skin and the checked state afresh
 * at each paint.
 */
#include "app/shared/widgets/toggle_switch.h"

#include "app/core/skins/skin_scope.h"

#include <QPainter>

namespace torvelina {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.4);
    QColor track = isChecked() ? skin.accent : skin.textMuted;
    track.setAlphaF(isChecked() ? 0.5 : 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(QRectF(2, 5, width() - 4, height() - 10), 7, 7);
    p.setBrush(isChecked() ? skin.accent : skin.textSecondary);
    // At 44 by 24 the radius is 10, so the knob's centre sits at x 12 when off and 32 when on, 2
    // pixels clear of the edge.
    const qreal r = height() / 2.0 - 2;
    p.drawEllipse(QPointF(isChecked() ? width() - r - 2 : r + 2, height() / 2.0), r, r);
}

}  // namespace torvelina
