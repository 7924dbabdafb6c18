/*
 * Paints the studio sliders' tracks and thumb. Both track painters first derive the tube from the
 * track area, then paint its dark body, the coloured light with its blurred glow, and last the
 * white highlight, so that the highlight lies over the colour. The thumb's x is in the same
 * coordinates as the track area and is clamped to the tube. Each track painter saves and restores
 * the painter around its work.
 */
#include "app/features/smart_eq/presentation/widgets/studio_slider_shapes.h"

#include "app/core/widgets/gem_thumb_shape.h"
#include "app/features/smart_eq/presentation/widgets/studio_glow.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QLinearGradient>

#include <algorithm>

namespace torvelina::smart_eq {

namespace {

// More than half the 7-pixel height; Qt limits a corner radius to half the side, so the ends are
// fully round.
constexpr double kStudioTubeRadius = 4.0;

// Leaves its pen and brush set, so whatever is painted next must choose its own.
void paintStudioTube(QPainter& p, const QRectF& tube) {
    p.setPen(QPen(QColor(0x3A, 0x40, 0x4A), 1.0));
    p.setBrush(QColor(0x0E, 0x11, 0x16));
    p.drawRoundedRect(tube, kStudioTubeRadius, kStudioTubeRadius);
}

void paintTubeHighlight(QPainter& p, const QRectF& tube) {
    p.setPen(Qt::NoPen);
    p.setBrush(studio::withOpacity(Qt::white, 0.10));
    p.drawRoundedRect(QRectF(tube.left() + 3, tube.top() + 1, tube.width() - 6, 1.4), 1.2, 1.2);
}

}  // namespace

// A track area from y 0 to 40 has its centre at 20, which puts the tube between 16.5 and 23.5.
QRectF studioTube(const QRectF& trackArea) {
    return QRectF(trackArea.left(), trackArea.center().y() - kStudioTubeHeight / 2, trackArea.width(),
                  kStudioTubeHeight);
}

void paintStudioGemThumb(QPainter& painter, QPointF centre, const QColor& color) {
    paintGem(painter, centre, color, 9.0);
}

// For a tube from 10 to 110, a thumb at 12 shows no fill and one at 12.5 does; a thumb at 500
// counts as 110.
bool glassTubeShowsFill(const QRectF& tube, double thumbX) {
    return std::clamp(thumbX, tube.left(), tube.right()) > tube.left() + 2.0;
}

void paintGlassTubeTrack(QPainter& p, const QRectF& trackArea, double thumbX, const QColor& color) {
    const QRectF tube = studioTube(trackArea);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintStudioTube(p, tube);
    if (glassTubeShowsFill(tube, thumbX)) {
        const double x = std::clamp(thumbX, tube.left(), tube.right());
        const QRectF fill(tube.topLeft(), QPointF(x, tube.bottom()));
        // The glow goes under the sharp fill and reaches up to 12 pixels (three sigmas) beyond it,
        // outside the tube as well.
        drawBlurredFill(p, fill, kStudioTubeRadius, studio::withOpacity(color, 0.30), 4.0);
        QLinearGradient sharp(fill.topLeft(), fill.topRight());
        sharp.setColorAt(0, studio::withOpacity(color, 0.30));
        sharp.setColorAt(1, color);
        p.setPen(Qt::NoPen);
        p.setBrush(sharp);
        p.drawRoundedRect(fill, kStudioTubeRadius, kStudioTubeRadius);
        // The end line marks the value and stops one pixel short of the tube's top and bottom
        // edges.
        p.setPen(QPen(studio::withOpacity(Qt::white, 0.70), 1.4));
        p.drawLine(QPointF(x, tube.top() + 1), QPointF(x, tube.bottom() - 1));
    }
    paintTubeHighlight(p, tube);
    p.restore();
}

// A value in the middle gives 0.12, 0.5 and 0.88; at 0.1 the low stop is held at 0 and the high
// one is 0.48. A tube without width counts as value 0 instead of dividing by zero.
SunGlowStops sunGlowStops(const QRectF& tube, double thumbX) {
    const double t = tube.width() > 0 ? std::clamp((thumbX - tube.left()) / tube.width(), 0.0, 1.0) : 0.0;
    return {std::max(t - 0.38, 0.0), t, std::min(t + 0.38, 1.0)};
}

void paintSunGlowTrack(QPainter& p, const QRectF& trackArea, double thumbX, const QColor& color) {
    const QRectF tube = studioTube(trackArea);
    const SunGlowStops stops = sunGlowStops(tube, thumbX);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintStudioTube(p, tube);
    QLinearGradient light(tube.topLeft(), tube.topRight());
    light.setColorAt(stops.low, studio::withOpacity(color, 0.04));
    light.setColorAt(stops.peak, studio::withOpacity(color, 0.95));
    light.setColorAt(stops.high, studio::withOpacity(color, 0.04));
    // The blurred pass: the peak's light spread over a pre-blurred window around the value.
    const double reach = 0.38 * tube.width();
    // The window reaches a third of `reach` to each side and is cut at the tube's ends. For a
    // 200-pixel tube `reach` is 76, so a value in the middle lights about 74.7 to 125.3.
    const QRectF window(QPointF(std::max(tube.left(), tube.left() + stops.peak * tube.width() - reach / 3), tube.top()),
                        QPointF(std::min(tube.right(), tube.left() + stops.peak * tube.width() + reach / 3),
                                tube.bottom()));
    // Drawn before the gradient so that the sharp light covers it; the window's changing width
    // near the ends needs no new blur.
    if (window.width() > 0) drawBlurredFill(p, window, kStudioTubeRadius, studio::withOpacity(color, 0.45), 3.0);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawRoundedRect(tube, kStudioTubeRadius, kStudioTubeRadius);
    paintTubeHighlight(p, tube);
    p.restore();
}

}  // namespace torvelina::smart_eq
