/*
 * Paints a rounded panel inset by the glow margin, with the accent and the active state choosing
 * its rim and glow. The setters store a changed value and ask for a repaint; an equal value
 * returns early. Painting must go from glow to body to rim, as the glow's shapes also cover the
 * panel's area.
 */
#include "app/shared/widgets/utility_card.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina {

UtilityCard::UtilityCard(QWidget* parent) : QWidget(parent) {
    // Keeps a layout's content off the glow and the rim: 26 pixels at the sides, 24 above and
    // below.
    setContentsMargins(kGlowMargin + 20, kGlowMargin + 18, kGlowMargin + 20, kGlowMargin + 18);
}

void UtilityCard::setAccent(const QColor& accent) {
    if (accent == accent_) return;
    accent_ = accent;
    update();
}

void UtilityCard::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    update();
}

QRect UtilityCard::panelRect() const {
    return rect().adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin);
}

void UtilityCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(panelRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (active_) {
        // A soft glow: a few widening rims whose alphas add up to about the glow's 8 %.
        QColor glow = accent_;
        for (int step = kGlowMargin; step >= 1; --step) {
            glow.setAlphaF(0.08 / kGlowMargin);
            QPainterPath ring;
            // The filled shapes overlap: beside the panel all six add up, while the outermost
            // pixel gets one layer of about 1.3 %.
            ring.addRoundedRect(panel.adjusted(-step, -step, step, step), kRadius + step, kRadius + step);
            p.fillPath(ring, glow);
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(panel, kRadius, kRadius);
    QColor body(0x16, 0x16, 0x1A);
    body.setAlphaF(0.96);
    p.fillPath(shape, body);
    QColor rim = active_ ? accent_ : QColor(0x3A, 0x3A, 0x42);
    if (active_) rim.setAlphaF(0.56);
    p.setPen(QPen(rim, active_ ? 1.5 : 1.0));
    p.drawPath(shape);
}

}  // namespace torvelina
