/*
 * Draws a translucent rounded panel with the volume icon, a bar and the percentage. setVolume
 * stores the state and asks for a repaint; paintEvent then lays everything out from the fixed
 * size.
 */
#include "app/features/player/presentation/widgets/volume_overlay.h"

#include "app/core/theme/material_icons.h"
#include "app/features/player/presentation/widgets/volume_slider.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina::player {

VolumeOverlay::VolumeOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playerVolumeOverlay"));
    // Mouse events go to the widget beneath, so the panel cannot interrupt the drag that sets the
    // volume.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void VolumeOverlay::setVolume(double volume, const QColor& accent) {
    // Values out of range are pulled in, so 1.2 reads as 100%.
    volume_ = std::clamp(volume, 0.0, 1.0);
    accent_ = accent;
    update();
}

QString VolumeOverlay::percentText() const {
    return QString::number(std::lround(volume_ * 100)) + QLatin1Char('%');
}

void VolumeOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = accent_;
    ring.setAlphaF(0.35);
    p.setPen(QPen(ring, 1));
    p.setBrush(QColor(0, 0, 0, int(0.62 * 255)));
    // The half-pixel inset keeps the one-pixel outline wholly inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    const double centreX = width() / 2.0;
    MaterialIcons::paint(p, volumeIconFor(volume_), QRectF(centreX - 12, 12, 24, 24), Qt::white);
    // From the top, the icon takes 12 to 36, the bar 44 to 134 and the text 142 to 164 of the 170
    // pixels.
    const QRectF track(centreX - 3, 44, 6, kTrackHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(0.18 * 255)));
    p.drawRoundedRect(track, 3, 3);
    const double filled = std::clamp(kTrackHeight * volume_, 0.0, double(kTrackHeight));
    p.setBrush(accent_);
    // Anchored at the bottom: at volume 0.5 the fill is 45 high and starts at 89.
    p.drawRoundedRect(QRectF(track.left(), track.bottom() - filled, track.width(), filled), 3, 3);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, track.bottom() + 8, width(), 22), Qt::AlignCenter, percentText());
}

}  // namespace torvelina::player
