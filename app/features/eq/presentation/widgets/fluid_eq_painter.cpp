/*
 * Paints the whole free-curve graph in one pass: grid, response curve, live spectrum, effect
 * overlays and finally the nodes, all placed inside the same graph rectangle. Blurred glows are
 * the costly part, so drawGlow asks the optional GlowCache for a finished picture and renders one
 * only when its shape has changed. Signal level and flash reach the strokes through Envelope. With
 * the equalizer off, the curve and the nodes go through a dimmed layer while the grid, spectrum
 * and overlays keep their full strength.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_painter.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"
#include "app/features/eq/presentation/widgets/fluid_eq_overlays.h"
#include "app/features/eq/presentation/widgets/fluid_eq_shapes.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/eq/presentation/widgets/soft_glow.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvelina::fluid_eq {

namespace {

using Geometry = ParametricEqGeometry;

const QColor kGridLine(0x2C, 0x30, 0x37);
const QColor kZeroLine(0x69, 0x70, 0x7B);
const QColor kLabel(0x73, 0x79, 0x84);
const QColor kZeroLabel(0xC5, 0xCA, 0xD1);
const QColor kNodeGold(0xDA, 0xA5, 0x20);

// The envelope terms every glowing stroke uses.
struct Envelope {
    // energy is computed from level and flash, and members are initialised in the order declared,
    // so it has to stay last. The exponent lifts quiet signals: a unit level of 0.25 becomes 0.42,
    // and with a flash of 0.1 the energy is max(0.23, 0.1) = 0.23.
    double level, flash, energy;
    explicit Envelope(const FluidEqPaintInputs& in)
        : level(std::pow(levelUnit(in.signalLevel), 0.62)),
          flash(levelUnit(in.signalFlash)),
          energy(std::max(0.55 * level, flash)) {}
};

// Slots of the glow cache: three of the whole curve, three of the highlighted node.
constexpr int kCurveGlowSlot = 0;
// Starts right after the curve's slots 0 to 2. If the ranges overlapped, the two glows would
// replace each other's pictures on every paint.
constexpr int kNodeGlowSlot = 3;

// Draws one blurred stroke, from the cache when possible. Without a colour the stroke takes the
// palette gradient. Opacity is left out of the comparison and applied only when the picture is
// laid down, so a change in level alone costs no new blur.
void drawGlow(QPainter& painter, GlowCache* cache, int slot, const std::vector<QPointF>& points,
              const QRectF& rect, double width, double sigma, std::optional<QColor> colour, double opacity) {
    if (opacity <= 0) return;
    // The 0 marks the gradient and cannot clash with a colour, since rgb() always reports full
    // alpha. The pixel ratio is compared too, because a picture made for one screen density would
    // look wrong on another.
    GlowCache::Layer wanted{points, width, sigma, colour ? colour->rgb() : QRgb(0),
                            painter.device() ? painter.device()->devicePixelRatioF() : 1.0, {}, {}};
    const GlowCache::Layer* layer = cache ? cache->find(slot, wanted) : nullptr;
    GlowCache::Layer built;
    if (!layer) {
        const QPainterPath curve = Geometry::monotonicCurvePath(points);
        // Half of the stroke lies outside the path's bounding box, so the box grows by the full
        // width on each side to leave room for it.
        const GlowPicture picture =
            renderGlow(painter, curve.boundingRect().adjusted(-width, -width, width, width), sigma, [&](QPainter& p) {
                QPen pen(colour ? QBrush(*colour) : QBrush(Geometry::paletteGradient(rect, 1.0)), width);
                pen.setJoinStyle(Qt::RoundJoin);
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(curve);
            });
        built = std::move(wanted);
        built.image = picture.image;
        built.area = picture.area;
        if (cache) {
            // The layer is stored as a copy and looked up again to get a pointer into the cache.
            // That pointer must be used before the next store, which may resize the list. If the
            // picture came out empty, find returns null and the check below ends the call.
            cache->store(slot, built);
            layer = cache->find(slot, built);
        } else {
            layer = &built;
        }
    }
    if (!layer || layer->image.isNull()) return;
    painter.save();
    // Multiplying keeps the opacity the painter already has, instead of replacing it.
    painter.setOpacity(painter.opacity() * std::clamp(opacity, 0.0, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(layer->area, layer->image);
    painter.restore();
}

// Runs `draw` into a separate layer composited at `opacity` when dimmed, else straight.
void maybeDimmed(QPainter& painter, bool dimmed, const QRectF& rect, const std::function<void(QPainter&)>& draw) {
    if (!dimmed) return draw(painter);
    // Drawing into one layer first makes overlapping strokes fade as a single picture; dimming
    // each stroke by itself would let the lower ones show through. The margin of 40 leaves room
    // for glows and nodes at the edges, and a sigma of 0 asks for no blur.
    const GlowPicture layer = renderGlow(painter, rect.adjusted(-40, -40, 40, 40), 0.0, draw);
    if (layer.isNull()) return;
    painter.save();
    painter.setOpacity(kDimmedOpacity);
    painter.drawImage(layer.area, layer.image);
    painter.restore();
}

void paintGrid(QPainter& p, const QRectF& rect) {
    for (int db : {12, 6, 0, -6, -12}) {
        const double y = Geometry::gainY(rect, db);
        p.setPen(QPen(db == 0 ? kZeroLine : kGridLine, db == 0 ? 1.2 : 1.0));
        p.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        // Only positive values need a sign added, since the number brings its own minus. The
        // labels sit at a fixed x of 12, whatever the graph's left edge is.
        Geometry::paintText(p, (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db), QPointF(12, y - 7),
                            db == 0 ? kZeroLabel : kLabel);
    }
    for (int hz : {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}) {
        const double x = Geometry::frequencyToX(rect, hz);
        p.setPen(QPen(kGridLine, 1.0));
        p.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        const QString label = hz < 1000 ? QString::number(hz) : QString::number(hz / 1000) + QStringLiteral("k");
        // Shifting by 3.2 pixels per character roughly centres the label on its line: "500" moves
        // 9.6 pixels to the left.
        Geometry::paintText(p, label, QPointF(x - 3.2 * label.size(), rect.bottom() + 9), kLabel);
    }
}

// Expects at least two response points, which paint checks before calling.
void paintCurve(QPainter& p, const QRectF& rect, const FluidEqPaintInputs& in, GlowCache* cache) {
    std::vector<QPointF> points;
    points.reserve(std::size_t(in.responsePoints.size()));
    for (const eq::EqPoint& point : in.responsePoints)
        points.emplace_back(Geometry::frequencyToX(rect, point.frequencyHz), Geometry::gainY(rect, point.gainDb));
    const QPainterPath curve = Geometry::monotonicCurvePath(points);
    const Envelope e(in);
    // The widest and faintest glow goes first: without a flash the widths are 17, 13 and 9. Width
    // and blur depend on the flash, so a moving flash renders the pictures again, while level and
    // energy only change the opacity.
    for (int k = 3; k >= 1; --k)
        drawGlow(p, cache, kCurveGlowSlot + k - 1, points, rect, 4.0 * k + 5.0 + 2.5 * k * e.flash,
                 2.4 * k + 3.0 + 3.0 * e.flash, std::nullopt, (0.045 * e.level + 0.025 + 0.075 * e.energy) / k);
    p.fillPath(Geometry::monotonicFillPath(points, rect),
               Geometry::paletteGradient(rect, 0.08 * e.level + 0.1 + 0.04 * e.energy));
    QPen stroke(QBrush(Geometry::paletteGradient(rect, 0.2 * e.level + 0.72 + 0.08 * e.energy)),
                0.55 * e.level + 2.2 + 0.75 * e.flash);
    stroke.setJoinStyle(Qt::RoundJoin);
    p.strokePath(curve, stroke);
    // A thin warm stroke in Screen mode brightens the middle of the line while there is signal;
    // near silence it is left out.
    if (e.energy > 0.02) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        QPen sparkle(sound_lab::withAlpha(QColor(0xFF, 0xF7, 0xD2), 0.3 * e.flash + 0.04), 1.1 * e.flash + 0.7);
        sparkle.setJoinStyle(Qt::RoundJoin);
        p.strokePath(curve, sparkle);
        p.restore();
    }
}

// A full level reaches 68 % of the graph's height, which leaves the top to the curve and labels.
double spectrumY(const QRectF& rect, double v) { return rect.bottom() - levelUnit(v) * 0.68 * rect.height(); }

// Dividing by n - 1 puts the last value on the right edge and needs n to be at least 2; paint
// makes sure of that.
void paintSpectrum(QPainter& p, const QRectF& rect, const QList<double>& spectrum, const QList<double>& peaks) {
    const int n = int(spectrum.size());
    QPainterPath line;
    for (int i = 0; i < n; ++i) {
        const QPointF at(rect.left() + double(i) / (n - 1) * rect.width(), spectrumY(rect, spectrum[i]));
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    QPainterPath area = line;
    area.lineTo(rect.right(), rect.bottom());
    area.lineTo(rect.left(), rect.bottom());
    area.closeSubpath();
    QLinearGradient fill(0, rect.top(), 0, rect.bottom());
    fill.setColorAt(0, sound_lab::withAlpha(QColor(0xB8, 0xC6, 0xD8), 0.22));
    fill.setColorAt(0.5, sound_lab::withAlpha(QColor(0x59, 0x69, 0x7D), 0.08));
    fill.setColorAt(1, Qt::transparent);
    p.fillPath(area, fill);
    drawBlurred(p, line.boundingRect().adjusted(-2, -2, 2, 2), 3.0, [&](QPainter& q) {
        QPen soft(sound_lab::withAlpha(QColor(0xD8, 0xE1, 0xEC), 0.16), 3.0);
        soft.setJoinStyle(Qt::RoundJoin);
        q.strokePath(line, soft);
    });
    QPen sharp(sound_lab::withAlpha(QColor(0xB8, 0xC6, 0xD8), 0.62), 1.1);
    sharp.setJoinStyle(Qt::RoundJoin);
    p.strokePath(line, sharp);
    // Peaks are matched to the spectrum by index, so lists of different length cannot be paired.
    // The spectrum itself is already painted at this point.
    if (peaks.size() != spectrum.size()) return;
    const double pitch = rect.width() / (n - 1);
    // At 0.42 of the pitch to each side a tick covers 84 % of its step and leaves a gap to the
    // next one. The minimum of 1.2 keeps ticks visible when the steps are very narrow.
    const double half = std::max(1.2, 0.42 * pitch);
    QList<QLineF> normal, hot;
    for (int i = 0; i < n; ++i) {
        const double peak = peaks[i];
        // A tick appears only when it stands clear of the live line: over a level of 0.5 the peak
        // must exceed 0.515. Non-finite peaks and those below 0.02 are skipped.
        if (!std::isfinite(peak) || peak < 0.02 || !(peak > levelUnit(spectrum[i]) + 0.015)) continue;
        const double x = rect.left() + i * pitch, y = spectrumY(rect, peak);
        (peak >= 0.95 ? hot : normal).append(QLineF(x - half, y, x + half, y));
    }
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setPen(QPen(sound_lab::withAlpha(QColor(0xE8, 0xF4, 0xFF), 0.55), 1.4));
    if (!normal.isEmpty()) p.drawLines(normal);
    p.setPen(QPen(sound_lab::withAlpha(QColor(0xFF, 0x4D, 0x4D), 0.9), 1.6));
    if (!hot.isEmpty()) p.drawLines(hot);
    p.restore();
}

// Shows what the highlighted node does by itself, in the colour of its shape. A disabled node
// keeps a faint fill and line with fixed strength, and gets no glow that follows the signal.
void paintSelectedNodeResponse(QPainter& p, const QRectF& rect, const eq::EqParametricNode& node,
                               const FluidEqPaintInputs& in, GlowCache* cache) {
    const std::vector<QPointF> points = nodeResponsePoints(rect, node);
    const QPainterPath curve = Geometry::monotonicCurvePath(points);
    const Envelope e(in);
    const QColor c = shapeColour(node.type);
    p.fillPath(Geometry::monotonicFillPath(points, rect),
               sound_lab::withAlpha(c, node.enabled ? 0.07 * e.level + 0.06 + 0.03 * e.flash : 0.03));
    if (node.enabled)
        for (int k = 3; k >= 1; --k)
            drawGlow(p, cache, kNodeGlowSlot + k - 1, points, rect, 2.6 * k + 3.0 + 1.8 * k * e.flash,
                     1.8 * k + 2.0 + 2.0 * e.flash, c, (0.05 * e.level + 0.018 + 0.07 * e.energy) / k);
    p.strokePath(curve, QPen(sound_lab::withAlpha(c, node.enabled ? 0.3 * e.level + 0.54 + 0.16 * e.flash : 0.3),
                             node.enabled ? 0.45 * e.level + 1.0 + 0.55 * e.flash : 1.0));
    if (node.enabled && e.energy > 0.02) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.strokePath(curve, QPen(sound_lab::withAlpha(QColor(0xFF, 0xF8, 0xD8), 0.34 * e.flash + 0.03), 0.9 * e.flash + 0.55));
        p.restore();
    }
    // The clamp keeps the guide line inside the graph's 20 Hz to 20 kHz range. paintNode limits
    // the frequency the same way, so line and handle stay aligned.
    const double x = Geometry::frequencyToX(rect, std::clamp(node.frequencyHz, 20.0, 20000.0));
    p.setPen(QPen(sound_lab::withAlpha(c, 0.2), 1.0));
    p.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
}

// The handle sits at the gain passed in, not at the node's own gainDb.
void paintNode(QPainter& p, const QRectF& rect, const eq::EqParametricNode& node, bool highlighted, double curveGainDb) {
    const QPointF centre(Geometry::frequencyToX(rect, std::clamp(node.frequencyHz, 20.0, 20000.0)),
                         Geometry::gainY(rect, curveGainDb));
    const double a = node.enabled ? 1.0 : 0.35;
    const QColor c = shapeColour(node.type);
    // The halo is painted before the disc so that it only shows around it.
    if (highlighted)
        drawBlurred(p, QRectF(centre.x() - 12, centre.y() - 12, 24, 24), 5.0, [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(sound_lab::withAlpha(c, 0.22));
            q.drawEllipse(centre, 12.0, 12.0);
        });
    const double radius = highlighted ? 6.0 : 4.5;
    p.setPen(Qt::NoPen);
    p.setBrush(sound_lab::withAlpha(highlighted ? kNodeGold : QColor(0xE7, 0xEA, 0xEE), a));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(sound_lab::withAlpha(highlighted ? QColor(0xFF, 0xD2, 0x5D) : c, a), highlighted ? 2.0 : 1.4));
    p.drawEllipse(centre, radius, radius);
}

}  // namespace

// Returns a kept picture only when every property that shaped it matches exactly, points included.
// A slot that was never filled has a null image and counts as a miss.
const GlowCache::Layer* GlowCache::find(int slot, const Layer& wanted) const {
    if (slot < 0 || std::size_t(slot) >= layers_.size()) return nullptr;
    const Layer& layer = layers_[std::size_t(slot)];
    if (layer.image.isNull() || layer.width != wanted.width || layer.sigma != wanted.sigma ||
        layer.colour != wanted.colour || layer.dpr != wanted.dpr || layer.points != wanted.points)
        return nullptr;
    return &layer;
}

// Storing to a slot beyond the end grows the list; slots skipped on the way stay empty and are
// refused by find. Each stored picture adds one to the rebuild count.
void GlowCache::store(int slot, Layer layer) {
    if (slot < 0) return;
    if (std::size_t(slot) >= layers_.size()) layers_.resize(std::size_t(slot) + 1);
    layers_[std::size_t(slot)] = std::move(layer);
    ++rebuilds_;
}

void paint(QPainter& painter, QSizeF size, const FluidEqPaintInputs& in, GlowCache* cache) {
    const QRectF rect = graphRect(size);
    // The negated form also stops on a NaN size, and an empty rectangle would leave nothing to
    // scale against.
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintGrid(painter, rect);
    const bool dimmed = !in.isEqEnabled;
    if (in.responsePoints.size() > 1)
        maybeDimmed(painter, dimmed, rect, [&](QPainter& p) { paintCurve(p, rect, in, cache); });
    if (in.spectrum && in.spectrum->size() > 1) paintSpectrum(painter, rect, *in.spectrum, in.peakHold);
    // Turning visuals off removes just these five overlays; the curve, spectrum and nodes are
    // still drawn.
    if (!in.visualsOff) {
        if (in.isDynamicEqEnabled) paintDynamicEqResponse(painter, rect, in);
        if (in.isCompressorActive) paintCompressorGain(painter, rect, in);
        if (in.isBassActive) paintBassResponse(painter, rect, in);
        if (in.isCrystalActive) paintCrystalResponse(painter, rect, in);
        if (in.isReverbActive) paintReverbSpace(painter, rect, in);
    }
    // The nodes come last so their handles stay on top of the overlays. They need a second dimmed
    // layer because the spectrum and overlays, which are not dimmed, lie between them and the
    // curve.
    maybeDimmed(painter, dimmed, rect, [&](QPainter& p) {
        // When dimmed, p is the layer's painter rather than this one, so the hint set above cannot
        // be relied on there.
        p.setRenderHint(QPainter::Antialiasing);
        if (in.highlightedNodeId) {
            // The highlighted id may no longer match a node, in which case no response is drawn.
            // The curve is taken from the effective nodes, while the handles below come from the
            // corrections.
            const auto highlighted = std::find_if(in.effectiveNodes.begin(), in.effectiveNodes.end(),
                                                  [&](const eq::EqParametricNode& n) { return n.id == *in.highlightedNodeId; });
            if (highlighted != in.effectiveNodes.end()) paintSelectedNodeResponse(p, rect, *highlighted, in, cache);
        }
        for (const eq::EqParametricNode& node : in.corrections)
            paintNode(p, rect, node, in.highlightedNodeId && node.id == *in.highlightedNodeId,
                      curveGainOf(node, in.nodeCurveGainsDb));
    });
    painter.restore();
}

}  // namespace torvelina::fluid_eq
