/*
 * Draws the text handed to setText() into a fixed-size frame, reading font and colours from the
 * skin at every paint so that none of them is stored.
 */
#include "app/features/desktop/presentation/transport/transport_time_readout.h"

#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/tabular_text.h"

#include <QPainter>

namespace torvelina {

TransportTimeReadout::TransportTimeReadout(QWidget* parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
}

void TransportTimeReadout::setText(const QString& text) {
    // The same text again causes no repaint, so callers may pass it as often as they like.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    update();
}

void TransportTimeReadout::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor frame = skin.border;
    frame.setAlphaF(0.9);
    p.setPen(QPen(frame, 1));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QFont font(skin.bodyFont);
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(skin.textPrimary);
    paintTabularText(p, QRectF(rect()), text_);
}

}  // namespace torvelina
