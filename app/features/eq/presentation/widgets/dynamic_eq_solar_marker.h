#pragma once
// The small sun that marks a dynamic EQ band on a graph: it grows, brightens and sends out rays
// as the band cuts deeper, glows faintly as the detector nears the threshold, and wears a ring
// while the band is still learning.

#include <QColor>
#include <QPointF>

class QPainter;

namespace torvelina {

struct DynamicEqSolarMarkerVisual {
    double intensity = 0.0;  // 0..1
    double coreRadius = 0.0;
    double glowRadius = 0.0;
    double rayAlpha = 0.0;
    double rayLength = 0.0;
    double learningRingAlpha = 0.0;
    QColor coreColor;
    QColor rimColor;
    QColor glowColor;

    bool operator==(const DynamicEqSolarMarkerVisual&) const = default;
};

DynamicEqSolarMarkerVisual dynamicEqSolarMarkerVisual(bool isLearning, double gainDb, double detectorLevelDb,
                                                      double maximumCutDb, double thresholdDb);

// `scale` is limited to 0.5..2 and multiplies every length.
void paintDynamicEqSolarMarker(QPainter& painter, QPointF centre, bool isLearning, double gainDb,
                               double detectorLevelDb, double maximumCutDb, double thresholdDb,
                               double scale = 1.0);

}  // namespace torvelina
