/*
 * Draws one frame of the parametric graph from a set of inputs, back to front: grid, title, total
 * response, live spectrum, bass and crystal curves, the selected node's response, then the
 * markers. Response points and nodes are mapped into the graph rectangle by the shared geometry,
 * and level and flash then decide how bright and how wide the curves are laid down. Two stores
 * outlive a frame: the caller's pictures, which belong to one graph, and a glow cache shared by
 * all graphs in the process. The function-local statics have no lock, so painting has to stay on
 * one thread.
 */
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph_painter.h"

#include "app/core/widgets/column_layer.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/fluid_eq_overlays.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/eq/presentation/widgets/soft_glow.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QHash>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina::smart_eq {

namespace {

using Geometry = ParametricEqGeometry;
using sound_lab::withAlpha;

// A NaN on either side gives false, so inputs holding one never equal even themselves and the
// graph repaints.
bool sameNumber(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }
// Anything not finite becomes 0, infinity included, so a bad level or bin draws as silence and
// never reaches the geometry as NaN.
double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// From 1000 up the label is rounded to whole thousands: 20000 gives "20k", but 1500 would give
// "2k", so a new grid frequency between thousands needs another format.
QString frequencyLabel(int hz) {
    return hz < 1000 ? QString::number(hz) : QString::number(std::lround(hz / 1000.0)) + QLatin1Char('k');
}

// The graph's labels in the label font, laid out once and kept: laying a text out costs more
// than drawing it, and the graph repaints on every frame of the sound.
void paintLabel(QPainter& p, const QString& text, QPointF topLeft, const QColor& colour) {
    // Keyed by the text alone: the font is the same for all labels, and the colour comes from the
    // pen at draw time, so one layout serves a text in several colours.
    static QHash<QString, QStaticText> laidOut;
    // Titles come from outside and could grow the table without end. It is emptied before the
    // lookup, so no iterator taken below is invalidated by it.
    if (laidOut.size() > 64) laidOut.clear();
    static const QFont font = [] {
        QFont f(QStringLiteral("Montserrat"));
        f.setPixelSize(10);
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    auto found = laidOut.find(text);
    if (found == laidOut.end()) {
        found = laidOut.insert(text, QStaticText(text));
        found->setTextFormat(Qt::PlainText);
        found->setPerformanceHint(QStaticText::AggressiveCaching);
        found->prepare(QTransform(), font);
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawStaticText(topLeft, *found);
}

// Draws in logical pixels and reads nothing but `rect`. The 0 dB line and its label are brighter
// than the rest, as the reference the curves move around.
void drawGrid(QPainter& p, const QRectF& rect) {
    const QColor line(0x2C, 0x30, 0x37), label(0x73, 0x79, 0x84);
    for (const int db : {12, 6, 0, -6, -12}) {
        const double y = Geometry::gainY(rect, db);
        p.setPen(QPen(db == 0 ? QColor(0x69, 0x70, 0x7B) : line, db == 0 ? 1.2 : 1.0));
        p.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        // The gain scale sits at a fixed x of 12, outside the rectangle's own coordinates; the 7
        // px lift roughly centres the 10 px text on its line.
        paintLabel(p, (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db), QPointF(12, y - 7),
                   db == 0 ? QColor(0xC5, 0xCA, 0xD1) : label);
    }
    for (const int hz : {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}) {
        const double x = Geometry::frequencyToX(rect, hz);
        p.setPen(QPen(line, 1.0));
        p.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        const QString text = frequencyLabel(hz);
        // Centres the label by an estimate of 3.2 px per half character instead of measuring:
        // "20k" starts 9.6 px left of its line.
        paintLabel(p, text, QPointF(x - 3.2 * text.size(), rect.bottom() + 9), label);
    }
}

// The grid with its scales, drawn once per size: its tall lines and its texts would otherwise
// be rasterized again on every frame.
void paintGrid(QPainter& p, QSizeF size, const QRectF& rect, ParametricEqGraphPictures& pictures) {
    QImage& grid = pictures.grid;
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Size and pixel ratio are the whole key. `rect` is not compared, so it must follow from
    // `size` alone, as it does in paint(); any new input to drawGrid has to join this test or the
    // old grid stays on screen.
    if (grid.isNull() || pictures.gridSize != size || grid.devicePixelRatio() != dpr) {
        grid = QImage(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                      QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it is cleared before anything is drawn over it.
        grid.fill(Qt::transparent);
        // Set before the painter opens, so that drawGrid can keep using logical coordinates on a
        // picture of device pixels.
        grid.setDevicePixelRatio(dpr);
        pictures.gridSize = size;
        ++pictures.gridsDrawn;
        QPainter q(&grid);
        q.setRenderHint(QPainter::Antialiasing);
        drawGrid(q, rect);
    }
    p.drawImage(QPointF(0, 0), grid);
}

// The curves' glows: blurred when a curve's shape changes, laid down on every frame.
GlowLayerCache& curveGlows() {
    // One cache serves the main curve, the node curves, halos, markers and the bass and crystal
    // curves. The number mixed into each path key keeps pictures of the same path apart, so a new
    // kind of layer needs a number of its own.
    static GlowLayerCache cache(48);
    return cache;
}

// The alphas the glows reach at full level and flash: the cached pictures are made at these,
// and each frame lays them down at its own share.
constexpr double kMainGlowAlpha = 0.025 + 0.045 + 0.075;
// The sums must match the terms of the alpha formulas where they are used. At full level and flash
// the node glow asks for 0.018 + 0.05 + 0.07 = 0.138, a share of exactly 1; raising a term there
// without raising it here would ask for more than the whole picture.
constexpr double kNodeGlowAlpha = 0.018 + 0.05 + 0.07;
constexpr double kMainFillAlpha = 0.1 + 0.08 + 0.04;
constexpr double kNodeFillAlpha = 0.06 + 0.07 + 0.03;

// A curve's bright sparkle line, `alpha` of at most `fullAlpha`, `width` plus `widen` times the
// flash: kept as pictures like the curve itself.
void sparkle(QPainter& p, const QPainterPath& curve, const QColor& colour, double alpha, double fullAlpha, double width,
             double widen, double flash) {
    // The colour is part of the key because two sparkles of different colours can follow the same
    // path. The picture is made at `fullAlpha`, and the frame's alpha only scales it.
    curveGlows().draw(
        p, curve, mixKey(pathKey(curve), 9.0 + colour.rgb()), flash, alpha / fullAlpha,
        [&](double f) { return std::vector<GlowLayer>{{withAlpha(colour, fullAlpha), width + widen * f, 0.0}}; },
        GlowLayerCache::Between::overlay);
}

void paintMainCurve(QPainter& p, const QRectF& rect, const QList<eq::EqPoint>& response,
                    const ParametricEqGraphInputs& in) {
    // One point makes no curve, and an empty response leaves the grid bare.
    if (response.size() < 2) return;
    std::vector<QPointF> points;
    points.reserve(std::size_t(response.size()));
    for (const eq::EqPoint& point : response)
        points.emplace_back(Geometry::frequencyToX(rect, point.frequencyHz), Geometry::gainY(rect, point.gainDb));
    const QPainterPath curve = Geometry::monotonicCurvePath(points);
    // The exponent below 1 lifts quiet sound: a level of 0.25 becomes about 0.42. `e` caps what
    // steady level can add at 0.55, and `l` takes the stronger of that and the flash, so a flash
    // still stands out over loud sound.
    const double b = std::pow(unit(in.signalLevel), 0.62);
    const double e = 0.55 * b;
    const double f = unit(in.signalFlash);
    const double l = std::max(e, f);
    // At silence the glow keeps 0.025 / 0.145, about 17 % of its picture; at full level without a
    // flash, `l` is 0.55 and the share about 77 %.
    if (in.visualsOn)
        curveGlows().draw(p, curve, mixKey(pathKey(curve), 1.0), f, (0.025 + 0.045 * b + 0.075 * l) / kMainGlowAlpha,
                          [&rect](double flash) {
                              std::vector<GlowLayer> layers;
                              // Listed from widest and faintest to narrowest and strongest:
                              // without a flash the widths are 17, 13 and 9 at a third, a half and
                              // the whole of the alpha.
                              for (int k = 3; k >= 1; --k)
                                  layers.push_back({Geometry::paletteGradient(rect, kMainGlowAlpha / k),
                                                    5 + 4 * k + 2.5 * k * flash, 3 + 2.4 * k + 3 * flash});
                              return layers;
                          });
    // Fill and line keep their shape between edits: laid down at the frame's alpha, the line's
    // width stepped between pictures of 2.2 and 3.5 px.
    const QPainterPath fill = Geometry::monotonicFillPath(points, rect);
    curveGlows().draw(p, fill, mixKey(pathKey(fill), 2.0), 0.0, (0.1 + 0.08 * b + 0.04 * l) / kMainFillAlpha,
                      [&rect](double) {
                          return std::vector<GlowLayer>{{Geometry::paletteGradient(rect, kMainFillAlpha), 0.0, 0.0}};
                      });
    // The largest sum is 0.55 + 0.75 = 1.3, so the division keeps the widening within 0 to 1 and
    // the line within the two widths. The alpha likewise tops out at 0.72 + 0.2 + 0.08 = 1.
    curveGlows().draw(
        p, curve, mixKey(pathKey(curve), 3.0), (e + 0.75 * f) / 1.3, 0.72 + 0.2 * b + 0.08 * l,
        [&rect](double widen) {
            return std::vector<GlowLayer>{{Geometry::paletteGradient(rect, 1.0), 2.2 + 1.3 * widen, 0.0}};
        },
        GlowLayerCache::Between::overlay);
    // Near silence the sparkle is skipped altogether, since its alpha would otherwise never fall
    // below 0.04.
    if (in.visualsOn && l > 0.02)
        sparkle(p, curve, QColor(0xFF, 0xF7, 0xD2), 0.04 + 0.3 * f, 0.34, 0.7, 1.1, f);
}

// The spectrum's area (a vertical fade from the top of the graph), its line and the line's glow (a
// 3 px line at 0.16 blurred by 3 px), written column by column into one picture laid down whole.
// `layer` is rewritten whole on every frame.
void paintSpectrumArea(QPainter& p, const QRectF& rect, const QList<double>& values, double height, ColumnLayer& layer) {
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(rect.width() * dpr)), int(std::ceil(rect.height() * dpr)));
    const qsizetype n = values.size();
    // Fewer than two values would divide by n - 1 = 0 below, and a picture under two pixels has
    // nothing to show.
    if (pixels.width() < 2 || pixels.height() < 2 || n < 2) return;
    const int w = pixels.width(), rows = pixels.height();
    std::vector<QPointF> points;
    points.reserve(std::size_t(n));
    // Points are in device pixels of the layer, first and last on the centres of the outer
    // columns. With 200 rows, a ratio of 1 and a height of 136, a value of 1 lies at row 64 and a
    // value of 0 at the bottom edge.
    for (qsizetype i = 0; i < n; ++i)
        points.emplace_back(double(i) / double(n - 1) * (w - 1) + 0.5, rows - unit(values[i]) * height * dpr);
    const ColumnCurve curve = columnCurve(points, w);
    layer.begin(pixels, dpr);
    // The fade by row: #B8C6D8 at 0.22, #59697D at 0.08 half way down, nothing at the bottom.
    // The line, 1.1 px, from #F7FDFF at 0.88 at the top to #B8C6D8 at 0.4.
    std::vector<quint32> fade(static_cast<std::size_t>(rows)), lineBy(static_cast<std::size_t>(rows));
    const QColor top(0xB8, 0xC6, 0xD8), middle(0x59, 0x69, 0x7D), lineTop(0xF7, 0xFD, 0xFF);
    // Colours are worked out once per row, not per pixel. Each `t` is taken at the row's centre,
    // and both halves meet at t = 0.5, at 0.08 for the area and 0.62 for the line, so no step
    // shows.
    for (int r = 0; r < rows; ++r) {
        const double t = (r + 0.5) / rows;
        fade[std::size_t(r)] = t < 0.5 ? premultipliedPixel(studio::mixColor(top, middle, t / 0.5), 0.22 + (0.08 - 0.22) * t / 0.5)
                                       : premultipliedPixel(middle, 0.08 * (1 - t) / 0.5);
        lineBy[std::size_t(r)] = t < 0.5 ? premultipliedPixel(studio::mixColor(lineTop, top, t / 0.5), 0.88 + (0.62 - 0.88) * t / 0.5)
                                         : premultipliedPixel(top, 0.62 + (0.4 - 0.62) * (t - 0.5) / 0.5);
    }
    layer.fillBelow(curve, [&fade](int, int r) { return fade[std::size_t(r)]; });
    const quint32 glow = premultipliedPixel(QColor(0xD8, 0xE1, 0xEC), 0.16);
    // Glow and stroke take half widths in device pixels: 1.5 stands for the 3 px line and 0.55 for
    // the 1.1 px one. The order matters: area first, glow over it, crisp line last.
    layer.glowAlong(curve, GlowProfile(1.5 * dpr, 3.0 * dpr), [glow](int, int) { return glow; });
    layer.strokeAlong(curve, 0.55 * dpr, [&lineBy](int, int r) { return lineBy[std::size_t(r)]; });
    // The corner is snapped down to a whole device pixel, so the picture is not resampled and
    // blurred: a left edge of 40.4 at a ratio of 1.5 is 60.6 pixels, floored to 60, which is 40.
    p.drawImage(QPointF(std::floor(rect.left() * dpr) / dpr, std::floor(rect.top() * dpr) / dpr), layer.image());
}

// Draws the area, then a short tick over each bin whose held peak stands clear of its value. Both
// use the same scale, 68 % of the graph's height for a value of 1.
void paintLiveSpectrum(QPainter& p, const QRectF& rect, const ParametricEqGraphInputs& in, ColumnLayer& layer) {
    if (!in.visualsOn || !in.spectrum || in.spectrum->size() < 2) return;
    const QList<double>& values = *in.spectrum;
    const qsizetype n = values.size();
    const double h = 0.68 * rect.height();
    paintSpectrumArea(p, rect, values, h, layer);
    // Peaks are matched to bins by index, so a list of another length is left out while the area
    // still shows.
    if (in.peakHold.size() != n) return;
    const double step = rect.width() / double(n - 1);
    // With 64 bins over 630 px the step is 10 and a tick 8.4 px long, leaving a gap to its
    // neighbour; the 1.2 floor keeps ticks visible when bins are dense.
    const double half = std::max(0.42 * step, 1.2);
    // Two batches of segments, room for every bin: no call per tick.
    std::vector<QLineF> normal, clip;
    normal.reserve(std::size_t(n));
    clip.reserve(std::size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        const double held = in.peakHold[k];
        // A peak resting on its bin gets no tick: over a value of 0.50, a hold of 0.51 is skipped
        // and 0.52 is drawn.
        if (!std::isfinite(held) || held < 0.02 || !(held > unit(values[k]) + 0.015)) continue;
        const double x = rect.left() + double(k) * step, y = rect.bottom() - unit(held) * h;
        (held >= 0.95 ? clip : normal).emplace_back(x - half, y, x + half, y);
    }
    // The Screen mode only brightens what lies below. It must not leak into the curves and markers
    // painted afterwards, hence the save and restore.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setPen(QPen(withAlpha(QColor(0xE8, 0xF4, 0xFF), 0.55), 1.4));
    if (!normal.empty()) p.drawLines(normal.data(), int(normal.size()));
    p.setPen(QPen(withAlpha(QColor(0xFF, 0x4D, 0x4D), 0.9), 1.6));
    if (!clip.empty()) p.drawLines(clip.data(), int(clip.size()));
    p.restore();
}

// Level and flash move only an enabled node. A disabled one keeps a thin, still line at 0.3 and a
// faint fill, without glow or sparkle, so it can still be found and edited.
void paintSelectedNodeResponse(QPainter& p, const QRectF& rect, const eq::EqParametricNode& node,
                               const ParametricEqGraphInputs& in) {
    const std::vector<QPointF> points = fluid_eq::nodeResponsePoints(rect, node);
    const QPainterPath curve = Geometry::monotonicCurvePath(points);
    const QColor c = nodeTypeColour(node.type);
    const double g = std::pow(unit(in.signalLevel), 0.62);
    const double f = unit(in.signalFlash);
    const double l = std::max(0.55 * g, f);
    const QPainterPath fill = Geometry::monotonicFillPath(points, rect);
    // The node's colour is in the key, so changing its type cannot bring back a picture in the old
    // colour even if the path is the same.
    curveGlows().draw(p, fill, mixKey(pathKey(fill), c.rgba()), 0.0,
                      (node.enabled ? 0.06 + 0.07 * g + 0.03 * f : 0.03) / kNodeFillAlpha,
                      [c](double) { return std::vector<GlowLayer>{{withAlpha(c, kNodeFillAlpha), 0.0, 0.0}}; });
    if (in.visualsOn && node.enabled)
        curveGlows().draw(p, curve, mixKey(pathKey(curve), c.rgba()), f, (0.018 + 0.05 * g + 0.07 * l) / kNodeGlowAlpha,
                          [c](double flash) {
                              std::vector<GlowLayer> layers;
                              for (int k = 3; k >= 1; --k)
                                  layers.push_back({withAlpha(c, kNodeGlowAlpha / k), 3 + 2.6 * k + 1.8 * k * flash,
                                                    2 + 1.8 * k + 2 * flash});
                              return layers;
                          });
    curveGlows().draw(
        p, curve, mixKey(pathKey(curve), 4.0 + c.rgba()), node.enabled ? 0.45 * g + 0.55 * f : 0.0,
        node.enabled ? 0.54 + 0.3 * g + 0.16 * f : 0.3,
        [c](double widen) { return std::vector<GlowLayer>{{c, 1.0 + widen, 0.0}}; }, GlowLayerCache::Between::overlay);
    if (in.visualsOn && node.enabled && l > 0.02)
        sparkle(p, curve, QColor(0xFF, 0xF8, 0xD8), 0.03 + 0.34 * f, 0.37, 0.55, 0.9, f);
    // Clamped to the scale's 20 Hz to 20 kHz in the same way as in paintNode, so the vertical line
    // runs through the marker.
    const double x = Geometry::frequencyToX(rect, std::clamp(node.frequencyHz, 20.0, 20000.0));
    QPainterPath marker(QPointF(x, rect.top()));
    marker.lineTo(x, rect.bottom());
    curveGlows().draw(p, marker, mixKey(pathKey(marker), c.rgba()), 0.0, 1.0, [c](double) {
        return std::vector<GlowLayer>{{withAlpha(c, 0.2), 1.0, 0.0}};
    });
}

// `drawnGainDb` places the marker instead of the node's own gain field. Selection shows in gold, a
// larger disc and a halo; a disabled node is drawn at 35 % opacity.
void paintNode(QPainter& p, const QRectF& rect, const eq::EqParametricNode& node, double drawnGainDb, bool selected,
               bool visualsOn) {
    const QPointF centre(Geometry::frequencyToX(rect, std::clamp(node.frequencyHz, 20.0, 20000.0)),
                         Geometry::gainY(rect, drawnGainDb));
    const QColor c = nodeTypeColour(node.type);
    if (selected && visualsOn) {
        QPainterPath halo;
        halo.addEllipse(centre, 20.0, 20.0);
        curveGlows().draw(p, halo, mixKey(pathKey(halo), c.rgba()), 0.0, 1.0, [c](double) {
            return std::vector<GlowLayer>{{withAlpha(c, 0.22), 0.0, 5.0}};
        });
    }
    const double radius = selected ? 11.0 : 8.5;
    const double a = node.enabled ? 1.0 : 0.35;
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(selected ? QColor(0xDA, 0xA5, 0x20) : QColor(0xE7, 0xEA, 0xEE), a));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(selected ? QColor(0xFF, 0xD2, 0x5D) : c, a), selected ? 2.0 : 1.4));
    p.drawEllipse(centre, radius, radius);
}

}  // namespace

// Types other than the two shelves share the peak's cyan.
QColor nodeTypeColour(eq::EqFilterType type) {
    switch (type) {
    case eq::EqFilterType::lowShelf: return QColor(0x3E, 0x7B, 0xFF);
    case eq::EqFilterType::highShelf: return QColor(0xB9, 0x8B, 0xFF);
    default: return QColor(0x42, 0xC9, 0xD6);
    }
}

// The values in `spectrum` and `peakHold` are not compared, only whether a spectrum is there.
// Changing either without moving `spectrumVersion` on leaves the old picture on screen.
bool ParametricEqGraphInputs::operator==(const ParametricEqGraphInputs& o) const {
    const double numbers[][2] = {{bassAmount, o.bassAmount},     {crystalAmount, o.crystalAmount},
                                 {crystalFlash, o.crystalFlash}, {signalLevel, o.signalLevel},
                                 {signalFlash, o.signalFlash}};
    for (const auto& pair : numbers)
        if (!sameNumber(pair[0], pair[1])) return false;
    return model == o.model && spectrumVersion == o.spectrumVersion && spectrum.has_value() == o.spectrum.has_value() &&
           selectedNodeId == o.selectedNodeId && title == o.title && isBassEnabled == o.isBassEnabled &&
           isCrystalEnabled == o.isCrystalEnabled && visualsOn == o.visualsOn;
}

// Draws nothing when the widget is too small to leave a graph rectangle; the negated tests catch a
// NaN size too. The painter's state is restored at the end, so a caller's pen, brush and hints
// survive.
void paint(QPainter& painter, QSizeF size, const ParametricEqGraphInputs& in, ParametricEqGraphPictures& pictures) {
    const QRectF rect = Geometry::graphRect(size);
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintGrid(painter, size, rect, pictures);
    if (!in.title.isEmpty())
        paintLabel(painter, in.title, QPointF(rect.left() + 8, rect.top() + 6), withAlpha(QColor(0x42, 0xC9, 0xD6), 0.72));
    // Without a model the frame still needs one to refer to; the static outlives the reference and
    // the iterator taken from it.
    static const ParametricEqVisualModel kEmpty;
    const ParametricEqVisualModel& model = in.model ? *in.model : kEmpty;
    paintMainCurve(painter, rect, model.responsePoints, in);
    paintLiveSpectrum(painter, rect, in, pictures.spectrum);
    const fluid_eq::EffectCurveLook look{
        .labels = false, .glows = in.visualsOn, .crystalAlphaFollowsAmount = true, .glowCache = &curveGlows()};
    // Bass answers to the common signal flash while crystal has a flash of its own. Both are
    // handed the optional spectrum by address, so they must cope with one that holds no value.
    if (in.isBassEnabled) fluid_eq::paintBassCurve(painter, rect, {in.bassAmount, &in.spectrum, in.signalFlash}, look);
    if (in.isCrystalEnabled)
        fluid_eq::paintCrystalCurve(painter, rect, {in.crystalAmount, &in.spectrum, in.crystalFlash}, look);
    // An id that matches no correction, such as one left from a removed node, simply selects
    // nothing.
    const auto selected = std::find_if(model.corrections.begin(), model.corrections.end(), [&](const auto& node) {
        return in.selectedNodeId && node.id == *in.selectedNodeId;
    });
    if (selected != model.corrections.end()) paintSelectedNodeResponse(painter, rect, *selected, in);
    // Markers come last so no curve covers them; where two overlap, the later one in the list lies
    // on top.
    for (const eq::EqParametricNode& node : model.corrections)
        paintNode(painter, rect, node, displayedGainOf(node, model.nodeCurveGainsDb),
                  in.selectedNodeId && node.id == *in.selectedNodeId, in.visualsOn);
    painter.restore();
}

int graphGlowPicturesMade() { return curveGlows().picturesMade(); }

}  // namespace torvelina::smart_eq
