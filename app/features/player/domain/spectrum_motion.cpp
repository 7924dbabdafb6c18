/*
 * Animates the spectrum bands and turns them into a drawable curve. Easing updates the shown bands
 * in place, and the curve is then computed from whatever values it is handed, so the two steps
 * share no hidden state. Retry pauses and skin colours are plain lookups beside them.
 */
#include "app/features/player/domain/spectrum_motion.h"

#include <algorithm>
#include <cmath>

namespace torvelina::player {

namespace {

constexpr double kSpectrumMoveEpsilon = 0.0001;
constexpr double kSpectrumHeightShare = 0.92;
constexpr double kSpectrumCeiling = 1.5;

// Yields p1 at t = 0 and p2 at t = 1; p0 and p3 only bend the slope, which lets neighbouring
// segments join smoothly.
double catmullRom(double p0, double p1, double p2, double p3, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

double curveY(double magnitude, double scale, double shift, double height) {
    // Y grows downwards, so height is subtracted. A magnitude of 0 in a strip 40 high is raised to
    // the floor and lands at about 38.3.
    const double m = std::max(magnitude * scale, kSpectrumFloor);
    return std::clamp(height - m * height * kSpectrumHeightShare + shift, 0.0, height);
}

}  // namespace

bool easeSpectrum(SpectrumBands& shown, const SpectrumBands& targets, double dt) {
    bool moved = false;
    for (int i = 0; i < kSpectrumBands; ++i) {
        const double rate = targets[i] > shown[i] ? kSpectrumRiseRate : kSpectrumFallRate;
        // Exponential decay makes the motion independent of the frame rate: two short frames
        // towards the same target equal one long one. Rising for 1/14 s covers half the distance.
        const double keep = std::exp2(-rate * dt);
        const double next = shown[i] + (targets[i] - shown[i]) * (1.0 - keep);
        if (std::fabs(next - shown[i]) > kSpectrumMoveEpsilon) moved = true;
        // Stored even when the step is too small to report, so the band still closes in on its
        // target.
        shown[i] = next;
    }
    return moved;
}

std::chrono::seconds spectrumBackoff(int failuresBefore) {
    // Capping the exponent keeps the shift valid for any count: a negative one gives 1 s, and 7
    // failures give 8 s.
    const int seconds = 1 << std::clamp(failuresBefore, 0, 3);
    return std::chrono::seconds(std::min(seconds, 10));
}

QList<QPointF> spectrumCurvePoints(const QList<double>& v, double scale, double shift, double width,
                                   double height) {
    QList<QPointF> points;
    const qsizetype n = v.size();
    if (n < 2) return points;
    points.reserve((n - 1) * 3 + 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // At both ends the edge band stands in for the missing neighbour, which keeps the indexes
        // in range.
        const double p0 = v[std::max<qsizetype>(i - 1, 0)];
        const double p1 = v[i];
        const double p2 = v[i + 1];
        const double p3 = v[std::min(i + 2, n - 1)];
        for (int step = 0; step < 3; ++step) {
            const double t = step / 3.0;
            // The spline can overshoot the bands it passes through, even below 0, so it is limited
            // before scaling.
            const double c = std::clamp(catmullRom(p0, p1, p2, p3, t), 0.0, kSpectrumCeiling);
            points.append({(double(i) + t) / double(n - 1) * width, curveY(c, scale, shift, height)});
        }
    }
    // The loop stops at t = 2/3 of the last gap, so the final band is added here to close the
    // curve at the right edge.
    points.append({width, curveY(v[n - 1], scale, shift, height)});
    return points;
}

std::array<QRgb, 6> spectrumPalette(const QString& skinId) {
    if (skinId == QLatin1String("cyber")) return {0xFF1493, 0xFF6B9D, 0x00E5FF, 0x00E5FF, 0x9C27B0, 0xCE93D8};
    if (skinId == QLatin1String("minimal")) return {0x6495ED, 0x90CAF9, 0xE0E0E0, 0xE0E0E0, 0xB088D4, 0xCE93D8};
    if (skinId == QLatin1String("renaissance"))
        return {0xB22222, 0xCD5C5C, 0xC5A55A, 0xDAA520, 0x2E8B57, 0x3CB371};
    if (skinId == QLatin1String("vintage")) return {0xE85D26, 0xFF7043, 0xE8A317, 0xFFC107, 0xCD853F, 0xDEB887};
    // An unknown skin id ends up with this palette.
    return {0xDC3545, 0xFF6B6B, 0xDAA520, 0xFFD700, 0x20B2AA, 0x48D1CC};
}

}  // namespace torvelina::player
