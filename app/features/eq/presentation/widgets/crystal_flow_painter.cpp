/*
 * Turns one motion frame into eight glowing strands and screens them onto the painter. The paint
 * function first asks the draw check, then works out each strand's height, sway and brightness
 * from the visual values and the strand's share of the band energies. Two joined Bézier pieces
 * become a list of points in device pixels, and these become one curve over the pixel columns; the
 * halo and then the core are written along it. The strands share one layer, which reaches the
 * painter in a single draw at the end.
 */
#include "app/features/eq/presentation/widgets/crystal_flow_painter.h"

#include "app/core/widgets/column_layer.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace torvelina {

namespace {

using Unit = CrystalFlowVisualState;

constexpr double kGoldenAngle = 2.399963229728653;
constexpr QColor kStrandRose(0xFF, 0xEA, 0xF2);
constexpr QColor kStrandLavender(0xC6, 0xB9, 0xFF);
constexpr QColor kStrandCyan(0x6A, 0xD7, 0xFF);
constexpr QColor kStrandIce(0xF7, 0xFD, 0xFF);

// Both halves give lavender at 0.5, so the scale has no jump. The strand with index 2 of 8 has l =
// 2/7 and sits 0.57 of the way from rose to lavender.
QColor strandColour(double l) {
    return l < 0.5 ? sound_lab::lerp(kStrandRose, kStrandLavender, 2 * l) : sound_lab::lerp(kStrandLavender, kStrandCyan, 2 * (l - 0.5));
}

// The finiteness test has to come first, because std::clamp hands NaN back unchanged.
double readUnit(double v, double fallback) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : fallback; }

}  // namespace

// Spreads the strands evenly over the list and mixes the two nearest bands: index 3 of 8 over 21
// bands lands at x = 3/7 * 20 = 8.57, so it takes band 8 plus 0.57 of the step to band 9. A band
// that is not finite reads as the fallback.
double crystalStrandEnergy(const QList<double>& e, int index, int count, double fallback) {
    const double fb = Unit::unit(fallback);
    if (e.isEmpty()) return fb;
    // A count of 1 would make the division by count - 1 below a division by zero.
    if (e.size() == 1 || count <= 1) return readUnit(e.front(), fb);
    const qsizetype n = e.size();
    const double x = double(index) / double(count - 1) * double(n - 1);
    const auto lo = std::clamp(qsizetype(std::floor(x)), qsizetype(0), n - 1);
    const auto hi = std::clamp(qsizetype(std::ceil(x)), lo, n - 1);
    const double a = readUnit(e[lo], fb);
    const double b = readUnit(e[hi], fb);
    return a + (b - a) * (x - double(lo));
}

// Sizes above these limits still leave a positive area once the painter has taken off its margins,
// 28 across and 4 down.
bool crystalFlowDraws(const CrystalFlowFrame& frame, QSizeF size) {
    const CrystalFlowVisualState& v = frame.visual;
    return v.glow > 1e-6 && v.animates() && size.width() > 40 && size.height() > 8;
}

void paintCrystalFlow(QPainter& p, QSizeF size, const CrystalFlowFrame& frame) {
    if (!crystalFlowDraws(frame, size)) return;
    // Every strand runs from left to right, so each is a height at every column: the strands are
    // written column by column into one picture (the slider repaints them on every 32 ms step).
    static ColumnLayer layer;  // the interface thread's, reused from frame to frame
    const CrystalFlowVisualState& v = frame.visual;
    const double W = size.width(), H = size.height();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRectF area(14, 2, W - 28, H - 4);
    // Rounded up so that a fractional size keeps its last column: 133 wide at a ratio of 1.25 is
    // 166.25 and gets 167 columns.
    const QSize pixels(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
    layer.begin(pixels, dpr);
    const double h = H - 4, cy = H / 2, w = W - 28;
    // The overall level goes through the same curve as each band's energy in the loop, so the two
    // can be compared. With a level in 0..1 and no band energies they are equal, and the bend is
    // zero.
    const double e0 = std::pow(v.level, 0.58);
    // A point of the strand in the layer's device pixels.
    const auto device = [&](QPointF point) { return (point - area.topLeft()) * dpr; };
    for (int i = 0; i < 8; ++i) {
        const double l = i / 7.0;
        const double m = 2 * l - 1;
        const double D = 1 - 0.24 * std::abs(m);
        const double r = crystalStrandEnergy(frame.bandEnergies, i, 8, v.level);
        const double t = std::pow(r, 0.58);
        const double u = std::clamp(t - e0, -0.65, 0.65);
        const double s = std::abs(m) > 0.08 ? (m > 0 ? 1.0 : -1.0) : (i % 2 == 0 ? 1.0 : -1.0);
        // The golden angle sets neighbouring strands about 137.5 degrees apart in phase, so they
        // do not sway in step. Time moves all phases on alike, while a louder band pushes its own
        // strand further ahead.
        const double A = kGoldenAngle * i + frame.time + 1.15 * t;
        const double yOff = (0.22 + 0.28 * v.spread) * h * m;
        const double amp = (0.07 + 0.34 * v.flow + 0.12 * v.sparkle) * h;
        const double bend = 0.035 * u * h * s;
        const double y2 = cy + 0.16 * yOff + 0.74 * amp * D * std::sin(0.71 * A + 1.6 * m) - 0.82 * bend;
        const QColor c = strandColour(l);
        const double I = Unit::unit((0.58 + 0.42 * D) * v.glow);
        if (I <= 0.002) continue;
        std::vector<QPointF> points;
        // The second piece skips k = 0, because its first point is already the last one of the
        // first piece: 33 + 32 = 65 points.
        const auto bezier = [&](QPointF a, QPointF b, QPointF c2, QPointF d) {
            constexpr int kSteps = 32;
            for (int k = points.empty() ? 0 : 1; k <= kSteps; ++k) {
                const double q = double(k) / kSteps, o = 1 - q;
                points.push_back(device(o * o * o * a + 3 * o * o * q * b + 3 * o * q * q * c2 + q * q * q * d));
            }
        };
        // The two pieces meet at 0.52 of the width, and the control points on both sides share the
        // height y2, so the join is level and has no kink. The control points' x only rises, which
        // keeps the strand to one height per column.
        bezier(QPointF(14, cy + 0.64 * yOff + 0.34 * amp * D * std::sin(0.83 * A + 0.4)),
               QPointF(14 + 0.16 * w, cy - 0.42 * yOff + 0.92 * amp * D * std::cos(1.09 * A - 0.8 * m) + bend),
               QPointF(14 + 0.34 * w, y2), QPointF(14 + 0.52 * w, y2));
        bezier(QPointF(14 + 0.52 * w, y2), QPointF(14 + 0.68 * w, y2),
               QPointF(14 + 0.84 * w, cy - 0.62 * yOff + 0.82 * amp * D * std::cos(0.94 * A + 1.7 - m) + 0.56 * bend),
               QPointF(W - 14, cy + 0.52 * yOff + 0.3 * amp * D * std::sin(1.18 * A + 2.2)));
        const ColumnCurve strand = columnCurve(points, pixels.width());
        // The glow: the strand's halo, blurred.
        const double glowWidth = 1.8 + 1.2 * v.sparkle;
        const double sigma = 1.6 + 1.8 * v.sparkle;
        const quint32 glow = premultipliedPixel(c, 0.15 * I);
        layer.glowAlong(strand, GlowProfile(glowWidth / 2 * dpr, sigma * dpr), [glow](int, int) { return glow; });
        // The core's colour runs along the strand through four stops.
        std::vector<quint32> core(std::size_t(pixels.width()));
        const std::array<std::pair<double, quint32>, 4> stops{{
            {0.0, premultipliedPixel(c, I * 0.68)},
            {0.34, premultipliedPixel(kStrandRose, I * 0.76)},
            {0.62, premultipliedPixel(kStrandIce, I * 0.68 * (1 + 0.24 * v.sparkle))},
            {1.0, premultipliedPixel(kStrandCyan, I * 0.72)},
        }};
        for (std::size_t x = 0; x < core.size(); ++x) {
            const double at = (double(x) + 0.5) / double(core.size());
            // Finds the stops on either side of this column. At 0.505, k ends at 2 and the mix is
            // (0.505 - 0.34) / 0.28 = 0.59 of the way from the second stop to the third.
            std::size_t k = 1;
            while (k + 1 < stops.size() && stops[k].first < at) ++k;
            core[x] = pixelMix(stops[k - 1].second, stops[k].second, (at - stops[k - 1].first) / (stops[k].first - stops[k - 1].first));
        }
        layer.strokeAlong(strand, (0.52 + 0.58 * v.amount + 0.18 * v.sparkle) / 2 * dpr,
                          [&core](int x, int) { return core[std::size_t(x)]; });
    }
    layer.roundCorners(12 * dpr);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.drawImage(area.topLeft(), layer.image());
    p.restore();
}

}  // namespace torvelina
