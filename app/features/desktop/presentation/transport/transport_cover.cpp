#include "app/features/desktop/presentation/transport/transport_cover.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/shared/widgets/artwork_image.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

constexpr double kRadius = 8;

}  // namespace

TransportCover::TransportCover(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transportCover"));
    setFixedSize(kSide, kSide);
}

void TransportCover::setArtworkPath(const std::optional<QString>& path) {
    const bool exists = path && !path->isEmpty() && QFileInfo(*path).isFile();
    if (!exists) {
        if (!image_.isNull() || !decodedPath_.isEmpty()) {
            image_ = {};
            decodedPath_.clear();
            update();
        }
        return;
    }
    if (*path == decodedPath_) return;
    ++decodes_;
    image_ = decodeArtwork(*path, kDecodeSide);
    decodedPath_ = *path;
    update();
}

void TransportCover::setStationName(const std::optional<QString>& name) {
    if (name == stationName_) return;
    stationName_ = name;
    update();
}

void TransportCover::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setClipPath(clip);
    if (stationName_) {
        QLinearGradient badge(QPointF(0, 0), QPointF(width(), height()));
        badge.setColorAt(0, skin.accent.darker(140));
        badge.setColorAt(1, skin.accent.darker(260));
        p.fillRect(rect(), badge);
        QFont font(skin.titleFont);
        font.setPixelSize(26);
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(skin.textPrimary);
        const QString letter = stationName_->trimmed().left(1).toUpper();
        p.drawText(rect(), Qt::AlignCenter, letter.isEmpty() ? QStringLiteral("♪") : letter);
        return;
    }
    if (!image_.isNull()) {
        // Cover the square, cutting the longer side.
        const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, image_);
        return;
    }
    QLinearGradient fill(QPointF(0, 0), QPointF(width(), height()));
    fill.setColorAt(0, QColor(0x22, 0x1C, 0x16));
    fill.setColorAt(1, QColor(0x0E, 0x0C, 0x0A));
    p.fillRect(rect(), fill);
    p.setPen(QPen(skin.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    MaterialIcons::paint(p, icons::musicNoteRounded, QRectF(14, 14, 28, 28), skin.accent);
}

}  // namespace torvelina
