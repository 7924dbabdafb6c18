/*
 * Paints the equalizer graph in two passes: a backdrop kept as an image and a live part drawn over
 * it on every paint. setInputs stores a changed set of inputs and asks for a repaint; paintEvent
 * rebuilds the backdrop only when its key differs, then draws the spectrum, the dynamic cut and an
 * active compressor. Gains are placed by the same geometry helper in both passes, so the curves
 * line up with the grid. Whatever the backdrop reads from the inputs must also be in the key, or
 * the image goes stale.
 */
#include "app/features/player/presentation/widgets/eq_monitor_graph.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/features/eq/domain/wideband_compressor_profile.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/dynamic_eq_solar_marker.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/eq/presentation/widgets/soft_glow.h"
#include "app/features/eq/presentation/widgets/wideband_compressor_visual.h"
#include "app/features/player/presentation/widgets/eq_monitor_values.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvelina::player {

namespace {

using Geometry = ParametricEqGeometry;
using sound_lab::withAlpha;
// Filters are designed and measured at this one rate; using two different rates would shift the
// drawn response along the frequency axis.
constexpr double kMonitorRate = ParametricEqGeometry::kResponseSampleRateHz;

QFont monitorLabelFont() {
    QFont font(QStringLiteral("Montserrat"));
    font.setPixelSize(7);
    font.setWeight(QFont::DemiBold);
    return font;
}

void paintGridAndCurve(QPainter& p, const QRectF& r, const EqMonitorGraphInputs& in) {
    const QColor grid = withAlpha(QColor(0x2C, 0x30, 0x37), 0.75);
    p.setFont(monitorLabelFont());
    const QFontMetricsF metrics(p.font());
    for (int db : {12, 6, 0, -6, -12}) {
        const double y = Geometry::gainY(r, db);
        p.setPen(QPen(db == 0 ? withAlpha(QColor(0x69, 0x70, 0x7B), 0.8) : grid, 1));
        // The lines start at x = 30 to leave the left margin to the gain labels.
        p.drawLine(QLineF(30, y, r.right(), y));
        p.setPen(kEqMonitorGrey);
        // drawText takes a baseline, so adding the ascent puts the top of the label 5 pixels above
        // its line.
        p.drawText(QPointF(2, y - 5 + metrics.ascent()), eqMonitorGainLabel(db));
    }
    for (double hz : {20.0, 100.0, 1000.0, 10000.0, 20000.0}) {
        const double x = Geometry::frequencyToX(r, hz);
        p.setPen(QPen(grid, 1));
        p.drawLine(QLineF(x, r.top(), x, r.bottom()));
        const QString label = eqMonitorFrequencyLabel(hz);
        p.setPen(kEqMonitorGrey);
        // Centres the label by estimate, at 2.3 pixels of half width per character: three
        // characters move it 6.9 pixels left of the line.
        p.drawText(QPointF(x - 2.3 * label.size(), r.bottom() + 5 + metrics.ascent()), label);
    }
    const QPainterPath curve = eqMonitorSmoothPath(eqMonitorCurvePoints(r, in.points, in.enabled));
    QBrush brush(QColor(0x62, 0x68, 0x72));
    // The palette colours need an enabled document with at least two points; otherwise the curve
    // stays grey.
    if (in.enabled && in.points.size() >= 2) brush = QBrush(Geometry::paletteGradient(r, 1.0));
    QPen pen(brush, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.strokePath(curve, pen);
}

// The spectrum's area fades from the top of the graph to nothing at its bottom; its line glows.
void paintLiveSpectrum(QPainter& p, const QRectF& r, const QList<double>& spectrum, ColumnLayer& layer) {
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The origin is moved back to a whole device pixel so the image is not resampled when drawn.
    // At a ratio of 1.5, a left edge of 30.5 is 45.75 device pixels, floored to 45, which is 30
    // again in logical units.
    const QPointF origin(std::floor(r.left() * dpr) / dpr, std::floor(r.top() * dpr) / dpr);
    const QSize pixels(int(std::ceil((r.right() - origin.x()) * dpr)), int(std::ceil((r.bottom() - origin.y()) * dpr)));
    std::vector<QPointF> points = eqMonitorSpectrumPoints(r, spectrum);
    if (points.size() < 2 || pixels.width() < 2 || pixels.height() < 2) return;
    // From here on the points are device pixels counted from the image's corner, which is why the
    // glow and stroke sizes below are multiplied by the ratio.
    for (QPointF& point : points) point = (point - origin) * dpr;
    const ColumnCurve outline = columnCurve(points, pixels.width());
    layer.begin(pixels, dpr);
    std::vector<quint32> fade(std::size_t(pixels.height()));
    const QColor top(0xB8, 0xC6, 0xD8), middle(0x59, 0x69, 0x7D);
    // One colour per row, taken at the row's centre: opacity goes from 0.22 at the top to 0.06
    // halfway and 0 at the bottom. With 100 rows, row 50 has t = 0.505 and is 1% into the lower
    // half.
    for (std::size_t row = 0; row < fade.size(); ++row) {
        const double t = (double(row) + 0.5) / double(pixels.height());
        fade[row] = t < 0.5 ? pixelMix(premultipliedPixel(top, 0.22), premultipliedPixel(middle, 0.06), t / 0.5)
                            : pixelMix(premultipliedPixel(middle, 0.06), 0, (t - 0.5) / 0.5);
    }
    layer.fillBelow(outline, [&fade](int, int row) { return fade[std::size_t(row)]; });
    const QColor line(0xD8, 0xE1, 0xEC);
    const quint32 glow = premultipliedPixel(line, 0.13), stroke = premultipliedPixel(line, 0.72);
    // The glow goes in after the fill and before the stroke, so the sharp line ends up on top.
    layer.glowAlong(outline, GlowProfile(1.5 * dpr, 2.2 * dpr), [glow](int, int) { return glow; });
    layer.strokeAlong(outline, 0.575 * dpr, [stroke](int, int) { return stroke; });
    p.drawImage(origin, layer.image());
}

// Rebuilds each band as a peak filter with the gain the engine reports, adds up their responses
// and draws the sum, then puts a marker on every band.
void paintDynamicCut(QPainter& p, const QRectF& r, const QList<native_audio::DynamicEqBandState>& bands) {
    const QColor purple(0xB8, 0x6C, 0xFF);
    std::vector<audio::BiquadCoefficients> designed;
    std::vector<double> applied;
    for (const native_audio::DynamicEqBandState& band : bands) {
        const double f = std::clamp(band.frequencyHz, 20.0, 20000.0);
        const double q = std::clamp(band.quality, 0.1, 18.0);
        // Accepts the maximum cut with either sign and keeps the gain between that cut and zero:
        // with a maximum of 6, -9 becomes -6 and +2 becomes 0.
        const double a = std::clamp(band.telemetry.appliedGainDb, -std::abs(band.maximumCutDb), 0.0);
        // NaN passes through clamp, so it is replaced here. An entry is added for every band, even
        // when its design fails below, because the marker loop indexes this list by band.
        applied.push_back(std::isfinite(a) ? a : 0.0);
        const Result<audio::BiquadCoefficients> c = audio::ParametricEqDesigner::design(
            {audio::ParametricEqFilterType::peak, f, applied.back(), q, 1.0, true}, kMonitorRate);
        if (c) designed.push_back(c.value());
    }
    std::vector<QPointF> total;
    total.reserve(192);
    for (int k = 0; k < 192; ++k) {
        const double t = k / 191.0;
        // Logarithmic steps over three decades, from 20 Hz at k = 0 to 20000 Hz at k = 191; t =
        // 0.5 is about 632 Hz. The same t gives an even spacing in x.
        const double hz = 20.0 * std::pow(1000.0, t);
        double db = 0.0;
        // Filters in series multiply their gains, so their decibels add.
        for (const audio::BiquadCoefficients& c : designed) db += c.magnitudeDb(hz, kMonitorRate);
        total.emplace_back(r.left() + t * r.width(), Geometry::gainY(r, db));
    }
    const QPainterPath outline = eqMonitorDetailedPath(total);
    QPainterPath area = outline;
    const double zero = Geometry::gainY(r, 0.0);
    // The area is closed along the 0 dB line, so only the space between that line and the cut is
    // filled.
    area.lineTo(r.right(), zero);
    area.lineTo(r.left(), zero);
    area.closeSubpath();
    QLinearGradient fill(0, r.top(), 0, r.bottom());
    fill.setColorAt(0, withAlpha(purple, 0.05));
    fill.setColorAt(1, withAlpha(purple, 0.22));
    p.fillPath(area, fill);
    glowStroke(p, outline, withAlpha(purple, 0.24), 5.0, 3.0);
    p.strokePath(outline, roundPen(withAlpha(purple, 0.94), 1.55));
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const native_audio::DynamicEqBandState& band = bands[i];
        paintDynamicEqSolarMarker(p, QPointF(Geometry::frequencyToX(r, band.frequencyHz), Geometry::gainY(r, applied[std::size_t(i)])),
                                  band.telemetry.isLearning, applied[std::size_t(i)], band.telemetry.detectorLevelDb,
                                  band.maximumCutDb, band.telemetry.thresholdDb, 0.78);
    }
}

// Draws the applied gain as a glowing level line and, while a reduction is requested, faint lines
// leading from it to the target.
void paintCompressorLine(QPainter& p, const QRectF& r, const EqMonitorGraphInputs& in) {
    const native_audio::WidebandCompressorSettings settings =
        native_audio::WidebandCompressorProfile::settingsFor(in.compressorActive, in.compressorAmount);
    // An inactive compressor uses the fixed idle state and ignores the reported levels. The
    // backdrop depends on this, since its key holds only the active flag.
    const WidebandCompressorVisualState s =
        in.compressorActive ? widebandCompressorVisualState(true, in.compressorAppliedGainDb, in.compressorDetectorLevelDb,
                                                            settings.maximumReductionDb, in.compressorRequestedGainDb,
                                                            settings.thresholdDbfs)
                            : kIdleCompressorVisual;
    const QColor amber(0xFF, 0xC6, 0x5C), coral(0xFF, 0x76, 0x59), rose(0xFF, 0x4F, 0x8B);
    const double ya = Geometry::gainY(r, s.appliedGainDb), yt = Geometry::gainY(r, s.targetGainDb);
    const double d = s.drive, pull = s.pull;
    const auto across = [&](QColor a, double alphaA, QColor b, double alphaB, QColor c, double alphaC) {
        QLinearGradient g(r.left(), 0, r.right(), 0);
        g.setColorAt(0, withAlpha(a, alphaA));
        g.setColorAt(0.5, withAlpha(b, alphaB));
        g.setColorAt(1, withAlpha(c, alphaC));
        return g;
    };
    const auto line = [&](double y) { return QLineF(r.left(), y, r.right(), y); };
    // Targets within 0.005 dB of zero count as no reduction, so no target lines are drawn for
    // them.
    if (s.targetGainDb < -0.005) {
        for (int i = 1; i <= 5; ++i) {
            // The lines weaken and thin out towards the target: the first lies a fifth of the way
            // there at weight 0.856, the fifth lies on the target at 0.28. Without pull their
            // widths run from 1.18 down to 0.5.
            const double step = i / 5.0, w = 1.0 - 0.72 * step;
            p.setPen(QPen(across(amber, (0.04 + 0.18 * pull) * w, coral, (0.07 + 0.3 * pull) * w, rose,
                                 (0.03 + 0.18 * pull) * w),
                          1.35 - 0.85 * step + 0.3 * pull));
            p.drawLine(line(ya + (yt - ya) * step));
        }
        p.setPen(roundPen(across(amber, 0.16 + 0.48 * pull, QColor(0xFF, 0xF5, 0xC7), 0.2 + 0.68 * pull, rose,
                                        0.12 + 0.42 * pull),
                                 0.55 + 0.65 * pull));
        p.drawLine(line(yt));
    }
    QPainterPath gain;
    gain.moveTo(r.left(), ya);
    gain.lineTo(r.right(), ya);
    // Drive and pull both strengthen the glow: its opacity is 0.1 with both at 0 and 0.68 with
    // both at 1.
    glowStroke(p, gain, withAlpha(coral, 0.1 + 0.22 * d + 0.36 * pull), 4 + 2 * d + 4 * pull, 2.5 + 1.5 * d + 3.5 * pull);
    p.strokePath(gain, roundPen(across(amber, 1, coral, 1, rose, 1), 1.05 + 0.45 * d + 1.1 * pull));
    if (s.appliedGainDb < -0.005 && pull > 0.02)
        p.strokePath(gain, QPen(withAlpha(QColor(0xFF, 0xF4, 0xBF), 0.18 + 0.68 * pull), 0.45 + 0.9 * pull));
}

}  // namespace

void paintEqMonitorBackdrop(QPainter& p, QSizeF size, const EqMonitorGraphInputs& in) {
    const QRectF r = eqMonitorGraphRect(size);
    if (r.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintGridAndCurve(p, r, in);
    // The compressor's line is drawn in exactly one of the two passes: here while idle, in
    // paintEqMonitorLive while active.
    if (!in.compressorActive) paintCompressorLine(p, r, in);
    p.restore();
}

void paintEqMonitorLive(QPainter& p, QSizeF size, const EqMonitorGraphInputs& in, ColumnLayer& spectrumLayer) {
    const QRectF r = eqMonitorGraphRect(size);
    if (r.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (in.spectrum) paintLiveSpectrum(p, r, *in.spectrum, spectrumLayer);
    if (in.dynamicActive && !in.dynamicBands.isEmpty()) paintDynamicCut(p, r, in.dynamicBands);
    if (in.compressorActive) paintCompressorLine(p, r, in);
    p.restore();
}

EqMonitorGraph::EqMonitorGraph(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eqMonitorGraph"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool EqMonitorGraph::setInputs(EqMonitorGraphInputs inputs) {
    // Equal inputs return early, so callers may pass every engine state without causing needless
    // repaints.
    if (inputs == inputs_) return false;
    inputs_ = std::move(inputs);
    update();
    return true;
}

void EqMonitorGraph::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter p(this);
    // The grid, its labels and the equalizer's curve change rarely while the spectrum and the
    // engine's lines move on every state: the still part is drawn once and kept as a picture.
    const double dpr = devicePixelRatioF();
    // These are the values the backdrop depends on. Changes to the spectrum, the bands or the
    // compressor's levels leave the image valid.
    const BackdropKey key{size(), dpr, inputs_.points, inputs_.enabled, inputs_.compressorActive};
    if (!(key == backdropKey_) || backdrop_.isNull()) {
        // The image is sized in device pixels, so 400 by 180 at a ratio of 1.5 gives 600 by 270.
        // The ratio must be set before the painter opens for drawing to use logical coordinates,
        // and the fill is needed because a new QImage holds undefined pixels.
        backdrop_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        backdrop_.setDevicePixelRatio(dpr);
        backdrop_.fill(Qt::transparent);
        QPainter layer(&backdrop_);
        paintEqMonitorBackdrop(layer, size(), inputs_);
        backdropKey_ = key;
    }
    p.drawImage(QPointF(0, 0), backdrop_);
    paintEqMonitorLive(p, size(), inputs_, spectrumLayer_);
}

}  // namespace torvelina::player
