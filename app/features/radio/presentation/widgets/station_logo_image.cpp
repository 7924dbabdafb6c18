/*
 * Shows one station's logo from the shared StationLogoPictures, or its letter badge. Painting asks
 * for the picture, and the first request also starts its loading; the changed signal then brings
 * the repaint that replaces the badge.
 */
#include "app/features/radio/presentation/widgets/station_logo_image.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/widgets/station_letter_badge.h"
#include "app/features/radio/presentation/widgets/station_logo_pictures.h"

#include <QPainter>

namespace torvelina::radio {

StationLogoImage::StationLogoImage(ProviderContainer* container, const RadioStation& station, int size,
                                   QWidget* parent)
    : QWidget(parent), station_(station) {
    setObjectName(QStringLiteral("stationLogoImage"));
    setFixedSize(size, size);
    if (!container) return;
    pictures_ = container->read(stationLogoPicturesProvider);
    // The signal reaches every connected image, so each one compares the stream address with its
    // own station's.
    connect(pictures_.get(), &StationLogoPictures::changed, this, [this](const QString& streamUrl) {
        if (streamUrl == station_.streamUrl) update();
    });
}

// Only a change of name, stream or favicon counts; a station differing elsewhere is not stored, so
// station() keeps returning the earlier one.
void StationLogoImage::setStation(const RadioStation& station) {
    if (station.name == station_.name && station.streamUrl == station_.streamUrl &&
        station.faviconUrl == station_.faviconUrl)
        return;
    station_ = station;
    update();
}

// Asking has an effect: the first call for a station and width starts loading its logo. An empty
// stream address is never looked up.
bool StationLogoImage::showsLogo() const {
    return pictures_ && !station_.streamUrl.isEmpty() && pictures_->picture(station_, width()).has_value();
}

void StationLogoImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF box(rect());
    if (pictures_ && !station_.streamUrl.isEmpty()) {
        if (const auto picture = pictures_->picture(station_, width())) {
            StationLogoPictures::paint(p, box, *picture);
            return;
        }
    }
    StationLetterBadge::paint(p, box, station_.name, SkinScope::of(this));
}

}  // namespace torvelina::radio
