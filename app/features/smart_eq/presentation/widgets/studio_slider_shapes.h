#pragma once
// The studio's slider shapes: the gem thumb, the glass tube (a fill from the left to the value,
// for a volume) and the sun glow (a light centred on the value, for a balance). Each paints into
// the track area its slider gives it.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace torvelina::smart_eq {

inline constexpr double kStudioTubeHeight = 7.0;

// The tube of a track area: 7 high, centred vertically.
QRectF studioTube(const QRectF& trackArea);

// A diamond with corners 9 pixels from the centre over a soft glow.
void paintStudioGemThumb(QPainter& painter, QPointF centre, const QColor& color);
// Whether the glass tube draws its fill and end line: the thumb lies more than 2 pixels right
// of the tube's left end.
bool glassTubeShowsFill(const QRectF& tube, double thumbX);
void paintGlassTubeTrack(QPainter& painter, const QRectF& trackArea, double thumbX, const QColor& color);

struct SunGlowStops {
    double low;   // colour at 4 %
    double peak;  // colour at 95 %, the value's place 0..1
    double high;  // colour at 4 %
};
SunGlowStops sunGlowStops(const QRectF& tube, double thumbX);
void paintSunGlowTrack(QPainter& painter, const QRectF& trackArea, double thumbX, const QColor& color);

}  // namespace torvelina::smart_eq
