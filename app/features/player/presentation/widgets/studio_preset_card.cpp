/*
 * Paints a clickable preset card from two skins: the preset's own look, fixed at construction,
 * fills it, while the current skin passed to show() colours the frame. A left-button release calls
 * the stored callback.
 */
#include "app/features/player/presentation/widgets/studio_preset_card.h"

#include <QMouseEvent>
#include <QPainter>

namespace torvelina::player {

StudioPresetCard::StudioPresetCard(StudioPreset preset, QWidget* parent)
    : QWidget(parent), preset_(preset), look_(PlayerSkin::studioFor(preset)) {
    setObjectName(QStringLiteral("studioPreset_") + studioPresetName(preset));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(86);
}

void StudioPresetCard::show(const PlayerSkin& current, bool stored, const QString& name) {
    current_ = current;
    stored_ = stored;
    name_ = name;
    update();
}

void StudioPresetCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double width = stored_ ? 2 : 1;
    p.setPen(QPen(stored_ ? current_.accent : current_.textMuted, width));
    p.setBrush(look_.background);
    // Inset by half the pen, so the 1 or 2 pixel frame lies wholly inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(look_.accent);
    // The frame width cancels out: on a 100-wide card the dot starts at 37 with either frame, so
    // it doesn't shift when the stored state changes.
    p.drawEllipse(QRectF(width / 2 + (this->width() - width) / 2 - 13, 14, 26, 26));
    QFont font(look_.bodyFont);
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(look_.textPrimary);
    p.drawText(QRectF(4, 46, this->width() - 8, 30), Qt::AlignCenter, name_);
}

void StudioPresetCard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the card cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

}  // namespace torvelina::player
