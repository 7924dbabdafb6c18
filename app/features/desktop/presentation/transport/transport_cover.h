#pragma once
// The 56-pixel cover of the transport bar: a station's logo (or its letter badge), else the track's artwork decoded at
// twice its shown size, else a music note on a dark square. The file's existence is tested on every update;
// the last picture stays until a new one is decoded, and a file that fails to decode shows the note.

#include "app/features/radio/domain/radio_station.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace torvelina {

class ProviderContainer;
namespace radio {
class StationLogoImage;
}

class TransportCover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 56;
    static constexpr int kDecodeSide = 112;

    explicit TransportCover(QWidget* parent = nullptr);

    void setArtworkPath(const std::optional<QString>& path);
    // A station shows its logo, found through `logos`, instead of artwork.
    void setStation(const std::optional<radio::RadioStation>& station, ProviderContainer* logos);
    radio::StationLogoImage* stationLogo() const { return stationLogo_; }
    bool showsArtwork() const { return !image_.isNull(); }
    // Decodes since construction (a test tells a kept picture from a new decode).
    int decodes() const { return decodes_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    radio::StationLogoImage* stationLogo_ = nullptr;
    QString decodedPath_;
    QImage image_;
    int decodes_ = 0;
};

}  // namespace torvelina
