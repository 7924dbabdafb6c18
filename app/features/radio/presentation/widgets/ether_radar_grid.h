#pragma once
// The radar's static grid in gold: six range rings, spokes every 10° (bold every 30°), ticks
// every 5° beyond the outer ring, and three-digit bearing labels every 30° that read upright.
// It never changes with time, so it is drawn once per size into a pixmap that frames reuse.

#include <QPixmap>

class QPainter;

namespace torvelina {

// The label's turn in degrees: its bearing, plus half a turn when the bearing lies strictly
// between 90° and 270°, so that it reads upright.
double radarBearingLabelTurn(int bearingDegrees);

// The grid drawn directly, centred in `size` (nothing when the shorter side is not above 0).
void paintEtherRadarGrid(QPainter& painter, const QSizeF& size);

class EtherRadarGrid {
public:
    // The grid for `size` at `ratio`, drawn on the first call for that size.
    const QPixmap& pixmap(const QSize& size, qreal ratio);
    void paint(QPainter& painter, const QSize& size);

private:
    QPixmap cache_;
    QSize size_;
    qreal ratio_ = 0;
};

}  // namespace torvelina
