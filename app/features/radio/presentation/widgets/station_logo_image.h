#pragma once
// A station's logo in a square: until station logos are fetched and cached, the letter badge of
// the station's name (its first letter on a colour chosen by the name, so a station keeps its
// colour).

#include "app/features/radio/domain/radio_station.h"

#include <QWidget>

class QPainter;

namespace torvelina::radio {

class StationLogoImage : public QWidget {
    Q_OBJECT
public:
    StationLogoImage(const RadioStation& station, int size, QWidget* parent = nullptr);

    void setStation(const RadioStation& station);
    // The letter the badge shows ("?" for a name without letters or digits).
    QString letter() const;
    static QString letterOf(const QString& name);
    // The badge drawn into `box`, for lists that paint their rows.
    static void paintBadge(QPainter& painter, const QRectF& box, const QString& name, const QString& fontFamily);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RadioStation station_;
};

}  // namespace torvelina::radio
