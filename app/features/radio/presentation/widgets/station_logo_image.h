#pragma once
// A station's logo in a square: the logo the logo search found for it (a shipped asset, a cached
// SVG or raster file), else the letter badge of its name. The badge shows first and gives way to
// the logo once it is ready; every failure ends in the badge. Without a provider container only
// the badge is shown.

#include "app/features/radio/domain/radio_station.h"
#include "platform/state/provider_container.h"

#include <QWidget>

#include <memory>

namespace torvelina::radio {

class StationLogoPictures;

class StationLogoImage : public QWidget {
    Q_OBJECT
public:
    StationLogoImage(ProviderContainer* container, const RadioStation& station, int size, QWidget* parent = nullptr);

    void setStation(const RadioStation& station);
    const RadioStation& station() const { return station_; }
    // Whether the logo (not the badge) is drawn now.
    bool showsLogo() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RadioStation station_;
    std::shared_ptr<StationLogoPictures> pictures_;
};

}  // namespace torvelina::radio
