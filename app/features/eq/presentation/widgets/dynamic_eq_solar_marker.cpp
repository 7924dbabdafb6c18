/*
 * Works out the look of a dynamic EQ marker and paints it. The first function reduces the band's
 * readings to one intensity and derives the radii, ray values and colours from it; only the
 * learning ring depends on something else. The painting function calls it, scales the lengths and
 * draws from back to front: ring, two blurred glows, rays, core, rim and highlight. It holds no
 * state, so the same inputs give the same look.
 */
#include "app/features/eq/presentation/widgets/dynamic_eq_solar_marker.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"
#include "app/features/eq/presentation/widgets/soft_glow.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

namespace {

QColor markerAlpha(QColor c, double alpha) { return sound_lab::withAlpha(c, alpha); }

}  // namespace

DynamicEqSolarMarkerVisual dynamicEqSolarMarkerVisual(bool isLearning, double gainDb, double detectorLevelDb,
                                                      double maximumCutDb, double thresholdDb) {
    // The sign of the maximum cut does not matter, and 6 dB is the most that counts. A value that
    // is not finite becomes 0, which leaves the depth at 0 as well.
    const double c = std::isfinite(maximumCutDb) ? std::clamp(std::abs(maximumCutDb), 0.0, 6.0) : 0.0;
    // A boost counts as no cut, and a cut beyond the maximum counts as the maximum.
    const double g = std::isfinite(gainDb) ? std::clamp(gainDb, -c, 0.0) : 0.0;
    const double depth = c > 1e-9 ? levelUnit(-g / c) : 0.0;
    // Rises from 0 at 6 dB below the threshold through 0.5 at the threshold to 1 at 6 dB above it.
    // While learning it stays 0, so only a cut can light the marker.
    const double proximity = std::isfinite(detectorLevelDb) && std::isfinite(thresholdDb) && !isLearning
                                 ? levelUnit((detectorLevelDb - thresholdDb + 6.0) / 12.0)
                                 : 0.0;
    DynamicEqSolarMarkerVisual v;
    // The stronger of the two wins. A cut of 3 dB out of 6 gives 0.5 ^ 0.68 = 0.62, whereas a
    // detector right at the threshold gives 0.72 * 0.5 = 0.36.
    v.intensity = std::max(std::pow(depth, 0.68), 0.72 * proximity);
    // Rays begin only above an intensity of 0.52: at 0.62 the flare is about 0.22, which makes the
    // ray alpha 0.19 and the length 3.1.
    const double flare = levelUnit((v.intensity - 0.52) / 0.48);
    v.coreRadius = 1.75 * v.intensity + 2.8;
    v.glowRadius = 10.0 * v.intensity + 6.0;
    v.rayAlpha = 0.88 * flare;
    v.rayLength = 5.2 * flare + 2.0;
    v.learningRingAlpha = isLearning ? 0.22 : 0.0;
    v.coreColor = sound_lab::lerp(QColor(0x31, 0x2A, 0x3B), QColor(0xFF, 0xF4, 0xC2), v.intensity);
    v.rimColor = sound_lab::lerp(QColor(0x76, 0x64, 0x86), QColor(0xFF, 0xD7, 0x5A), v.intensity);
    v.glowColor = sound_lab::lerp(QColor(0x8D, 0x68, 0xB2), QColor(0xFF, 0xC9, 0x3D), v.intensity);
    return v;
}

void paintDynamicEqSolarMarker(QPainter& painter, QPointF centre, bool isLearning, double gainDb,
                               double detectorLevelDb, double maximumCutDb, double thresholdDb, double scale) {
    const DynamicEqSolarMarkerVisual v =
        dynamicEqSolarMarkerVisual(isLearning, gainDb, detectorLevelDb, maximumCutDb, thresholdDb);
    // std::clamp would let NaN through, so a scale that is not finite is replaced by 1 first.
    const double s = std::clamp(std::isfinite(scale) ? scale : 1.0, 0.5, 2.0);
    const QColor purple(0xB8, 0x6C, 0xFF);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto circle = [&](double radius) {
        return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    };
    if (v.learningRingAlpha > 0) {
        const double radius = 7.2 * s;
        // The box is 2 larger than the ring's radius because the pen reaches half its width beyond
        // it, 1.1 at the largest scale.
        drawBlurred(painter, circle(radius + 2), 2.2 * s, [&](QPainter& p) {
            p.setPen(QPen(markerAlpha(purple, v.learningRingAlpha), 1.1 * s));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, radius, radius);
        });
    }
    if (v.intensity > 0.002) {
        const double outer = v.glowRadius * s;
        drawBlurred(painter, circle(outer), (5.0 * v.intensity + 4.0) * s, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(markerAlpha(v.glowColor, 0.25 * v.intensity + 0.08));
            p.drawEllipse(centre, outer, outer);
        });
        const double inner = (4.2 * v.intensity + 4.0) * s;
        drawBlurred(painter, circle(inner), (2.5 * v.intensity + 2.0) * s, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(markerAlpha(v.glowColor, 0.22 * v.intensity + 0.08));
            p.drawEllipse(centre, inner, inner);
        });
    }
    if (v.rayAlpha > 0.001) {
        QPen ray(markerAlpha(v.rimColor, v.rayAlpha), 1.05 * s);
        ray.setCapStyle(Qt::RoundCap);
        painter.setPen(ray);
        for (int k = 0; k < 8; ++k) {
            const bool odd = k % 2 == 1;
            const double angle = k * std::numbers::pi / 4.0;
            // Rays start outside the core, and the odd, diagonal ones start further out and are
            // shorter. At full intensity and scale 1 the core is 4.55, a straight ray runs from
            // 6.25 to 13.45 and a diagonal one from 6.85 to 11.75.
            const double r0 = (v.coreRadius + 1.7 + (odd ? 0.6 : 0.0)) * s;
            const double r1 = r0 + v.rayLength * (odd ? 0.68 : 1.0) * s;
            const QPointF dir(std::cos(angle), std::sin(angle));
            painter.drawLine(centre + dir * r0, centre + dir * r1);
        }
    }
    const double core = v.coreRadius * s;
    const QRectF square = circle(core);
    // Centred at alignment (-0.32, -0.38) of the square: left of and above its centre.
    const QPointF lit = square.center() + QPointF(-0.32 * square.width() / 2, -0.38 * square.height() / 2);
    // The gradient's radius is 1.84 core radii, while the farthest edge lies about 1.5 from the
    // lit point, so the fill stops short of the full core colour.
    QRadialGradient fill(lit, 0.92 * square.width());
    fill.setColorAt(0, sound_lab::lerp(QColor(0x6D, 0x5B, 0x7A), Qt::white, v.intensity));
    fill.setColorAt(1, v.coreColor);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, core, core);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(markerAlpha(v.rimColor, 0.72 + 0.28 * v.intensity), (0.65 * v.intensity + 1.05) * s));
    painter.drawEllipse(centre, core, core);
    if (v.intensity > 0.15) {
        const double radius = (0.45 * v.intensity + 0.65) * s;
        painter.setPen(Qt::NoPen);
        painter.setBrush(markerAlpha(Qt::white, 0.55 * v.intensity + 0.22));
        painter.drawEllipse(centre + QPointF(-0.7 * s, -0.8 * s), radius, radius);
    }
    painter.restore();
}

}  // namespace torvelina
