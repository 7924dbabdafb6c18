/*
 * Paints one of three things in a rounded square: a station logo, which is a child widget lying on
 * top, else the decoded artwork, else a note on a gradient. setStation() and setArtworkPath() keep
 * separate state, so artwork set while a logo is showing appears once the station goes.
 */
#include "app/features/desktop/presentation/transport/transport_cover.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/radio/presentation/widgets/station_logo_image.h"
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
        // Repaints only if there was something to drop; clearing the path also means that the file
        // is decoded again if it comes back.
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
    // Kept even when decoding gave no image, so a broken file is not tried again on each update
    // with the same path.
    decodedPath_ = *path;
    update();
}

void TransportCover::setStation(const std::optional<radio::RadioStation>& station, ProviderContainer* logos) {
    if (!station) {
        if (stationLogo_) stationLogo_->hide();
        return;
    }
    // Made for the first station and then reused; the `logos` of later calls is not used.
    if (!stationLogo_) stationLogo_ = new radio::StationLogoImage(logos, *station, kSide, this);
    stationLogo_->setStation(*station);
    stationLogo_->show();
}

void TransportCover::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setClipPath(clip);
    if (stationLogo_ && stationLogo_->isVisible()) return;  // the station's logo covers the cover
    if (!image_.isNull()) {
        // Cover the square, cutting the longer side.
        const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // A 112 × 84 image becomes about 74.7 × 56 here, so it starts at x = -9.3 and the clip
        // cuts both sides.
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
    // The half-pixel inset puts the one-pixel outline onto whole pixels inside the square.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    MaterialIcons::paint(p, icons::musicNoteRounded, QRectF(14, 14, 28, 28), skin.accent);
}

}  // namespace torvelina
