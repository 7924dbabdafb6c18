#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph_painter.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/fluid_eq_overlays.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/eq/presentation/widgets/soft_glow.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvelina::smart_eq {

namespace {

using Geometry = ParametricEqGeometry;
using sound_lab::withAlpha;

bool sameNumber(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }
double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

void screenStroke(QPainter& p, const QPainterPath& path, const QPen& pen) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.strokePath(path, pen);
    p.restore();
}

QString frequencyLabel(int hz) {
    return hz < 1000 ? QString::number(hz) : QString::number(std::lround(hz / 1000.0)) + QLatin1Char('k');
}

void paintGrid(QPainter& p, const QRectF& rect) {
    const QColor line(0x2C, 0x30, 0x37), label(0x73, 0x79, 0x84);
    for (const int db : {12, 6, 0, -6, -12}) {
        const double y = Geometry::gainY(rect, db);
        p.setPen(QPen(db == 0 ? QColor(0x69, 0x70, 0x7B) : line, db == 0 ? 1.2 : 1.0));
        p.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        Geometry::paintText(p, (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db), QPointF(12, y - 7),
                            db == 0 ? QColor(0xC5, 0xCA, 0xD1) : label);
    }
    for (const int hz : {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}) {
        const double x = Geometry::frequencyToX(rect, hz);
        p.setPen(QPen(line, 1.0));
        p.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        const QString text = frequencyLabel(hz);
        Geometry::paintText(p, text, QPointF(x - 3.2 * text.size(), rect.bottom() + 9), label);
    }
}

void paintMainCurve(QPainter& p, const QRectF& rect, const QList<eq::EqPoint>& response,
                    const ParametricEqGraphInputs& in) {
    if (response.size() < 2) return;
    std::vector<QPointF> points;
    points.reserve(std::size_t(response.size()));
    for (const eq::EqPoint& point : response)
        points.emplace_back(Geometry::frequencyToX(rect, point.frequencyHz), Geometry::gainY(rect, point.gainDb));
    const QPainterPath curve = Geometry::monotonicCurvePath(points);
    const double b = std::pow(unit(in.signalLevel), 0.62);
    const double e = 0.55 * b;
    const double f = unit(in.signalFlash);
    const double l = std::max(e, f);
    if (in.visualsOn)
        for (int k = 3; k >= 1; --k)
            glowStroke(p, curve, QColor(0x42, 0xC9, 0xD6, int(255 * (0.025 + 0.045 * b + 0.075 * l) / k)),
                       5 + 4 * k + 2.5 * k * f, 3 + 2.4 * k + 3 * f);
    p.fillPath(Geometry::monotonicFillPath(points, rect), Geometry::paletteGradient(rect, 0.1 + 0.08 * b + 0.04 * l));
    p.strokePath(curve, roundPen(Geometry::paletteGradient(rect, 0.72 + 0.2 * b + 0.08 * l), 2.2 + e + 0.75 * f));
    if (in.visualsOn && l > 0.02)
        screenStroke(p, curve, roundPen(withAlpha(QColor(0xFF, 0xF7, 0xD2), 0.04 + 0.3 * f), 0.7 + 1.1 * f));
}

void paintLiveSpectrum(QPainter& p, const QRectF& rect, const ParametricEqGraphInputs& in) {
    if (!in.visualsOn || !in.spectrum || in.spectrum->size() < 2) return;
    const QList<double>& values = *in.spectrum;
    const qsizetype n = values.size();
    const double h = 0.68 * rect.height();
    QPolygonF line;
    line.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        line.append(QPointF(rect.left() + double(i) / double(n - 1) * rect.width(), rect.bottom() - unit(values[i]) * h));
    QPainterPath path;
    path.addPolygon(line);
    QPainterPath area = path;
    area.lineTo(rect.right(), rect.bottom());
    area.lineTo(rect.left(), rect.bottom());
    area.closeSubpath();
    QLinearGradient fill(0, rect.top(), 0, rect.bottom());
    fill.setColorAt(0, withAlpha(QColor(0xB8, 0xC6, 0xD8), 0.22));
    fill.setColorAt(0.5, withAlpha(QColor(0x59, 0x69, 0x7D), 0.08));
    fill.setColorAt(1, Qt::transparent);
    p.fillPath(area, fill);
    glowStroke(p, path, withAlpha(QColor(0xD8, 0xE1, 0xEC), 0.16), 3.0, 3.0);
    QLinearGradient stroke(0, rect.top(), 0, rect.bottom());
    stroke.setColorAt(0, withAlpha(QColor(0xF7, 0xFD, 0xFF), 0.88));
    stroke.setColorAt(0.5, withAlpha(QColor(0xB8, 0xC6, 0xD8), 0.62));
    stroke.setColorAt(1, withAlpha(QColor(0xB8, 0xC6, 0xD8), 0.4));
    p.strokePath(path, roundPen(stroke, 1.1));
    if (in.peakHold.size() != n) return;
    const double step = rect.width() / double(n - 1);
    const double half = std::max(0.42 * step, 1.2);
    // Two batches of segments, room for every bin: no call per tick.
    std::vector<QLineF> normal, clip;
    normal.reserve(std::size_t(n));
    clip.reserve(std::size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        const double held = in.peakHold[k];
        if (!std::isfinite(held) || held < 0.02 || !(held > unit(values[k]) + 0.015)) continue;
        const double x = rect.left() + double(k) * step, y = rect.bottom() - unit(held) * h;
        (held >= 0.95 ? clip : normal).emplace_back(x - half, y, x + half, y);
    }
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setPen(QPen(withAlpha(QColor(0xE8, 0xF4, 0xFF), 0.55), 1.4));
    if (!normal.empty()) p.drawLines(normal.data(), int(normal.size()));
    p.setPen(QPen(withAlpha(QColor(0xFF, 0x4D, 0x4D), 0.9), 1.6));
    if (!clip.empty()) p.drawLines(clip.data(), int(clip.size()));
    p.restore();
}

void paintSelectedNodeResponse(QPainter& p, const QRectF& rect, const eq::EqParametricNode& node,
                               const ParametricEqGraphInputs& in) {
    const std::vector<QPointF> points = fluid_eq::nodeResponsePoints(rect, node);
    const QPainterPath curve = Geometry::monotonicCurvePath(points);
    const QColor c = nodeTypeColour(node.type);
    const double g = std::pow(unit(in.signalLevel), 0.62);
    const double f = unit(in.signalFlash);
    const double l = std::max(0.55 * g, f);
    p.fillPath(Geometry::monotonicFillPath(points, rect), withAlpha(c, node.enabled ? 0.06 + 0.07 * g + 0.03 * f : 0.03));
    if (in.visualsOn && node.enabled)
        for (int k = 3; k >= 1; --k)
            glowStroke(p, curve, withAlpha(c, (0.018 + 0.05 * g + 0.07 * l) / k), 3 + 2.6 * k + 1.8 * k * f,
                       2 + 1.8 * k + 2 * f);
    p.strokePath(curve, roundPen(withAlpha(c, node.enabled ? 0.54 + 0.3 * g + 0.16 * f : 0.3),
                                 node.enabled ? 1 + 0.45 * g + 0.55 * f : 1.0));
    if (in.visualsOn && node.enabled && l > 0.02)
        screenStroke(p, curve, roundPen(withAlpha(QColor(0xFF, 0xF8, 0xD8), 0.03 + 0.34 * f), 0.55 + 0.9 * f));
    const double x = Geometry::frequencyToX(rect, std::clamp(node.frequencyHz, 20.0, 20000.0));
    p.setPen(QPen(withAlpha(c, 0.2), 1.0));
    p.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
}

void paintNode(QPainter& p, const QRectF& rect, const eq::EqParametricNode& node, double drawnGainDb, bool selected,
               bool visualsOn) {
    const QPointF centre(Geometry::frequencyToX(rect, std::clamp(node.frequencyHz, 20.0, 20000.0)),
                         Geometry::gainY(rect, drawnGainDb));
    const QColor c = nodeTypeColour(node.type);
    if (selected && visualsOn)
        drawBlurred(p, QRectF(centre.x() - 20, centre.y() - 20, 40, 40), 5.0, [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(withAlpha(c, 0.22));
            q.drawEllipse(centre, 20.0, 20.0);
        });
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

QColor nodeTypeColour(eq::EqFilterType type) {
    switch (type) {
    case eq::EqFilterType::lowShelf: return QColor(0x3E, 0x7B, 0xFF);
    case eq::EqFilterType::highShelf: return QColor(0xB9, 0x8B, 0xFF);
    default: return QColor(0x42, 0xC9, 0xD6);
    }
}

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

void paint(QPainter& painter, QSizeF size, const ParametricEqGraphInputs& in) {
    const QRectF rect = Geometry::graphRect(size);
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintGrid(painter, rect);
    if (!in.title.isEmpty())
        Geometry::paintText(painter, in.title, QPointF(rect.left() + 8, rect.top() + 6), withAlpha(QColor(0x42, 0xC9, 0xD6), 0.72));
    static const ParametricEqVisualModel kEmpty;
    const ParametricEqVisualModel& model = in.model ? *in.model : kEmpty;
    paintMainCurve(painter, rect, model.responsePoints, in);
    paintLiveSpectrum(painter, rect, in);
    const fluid_eq::EffectCurveLook look{.labels = false, .glows = in.visualsOn, .crystalAlphaFollowsAmount = true};
    if (in.isBassEnabled) fluid_eq::paintBassCurve(painter, rect, {in.bassAmount, &in.spectrum, in.signalFlash}, look);
    if (in.isCrystalEnabled)
        fluid_eq::paintCrystalCurve(painter, rect, {in.crystalAmount, &in.spectrum, in.crystalFlash}, look);
    const auto selected = std::find_if(model.corrections.begin(), model.corrections.end(), [&](const auto& node) {
        return in.selectedNodeId && node.id == *in.selectedNodeId;
    });
    if (selected != model.corrections.end()) paintSelectedNodeResponse(painter, rect, *selected, in);
    for (const eq::EqParametricNode& node : model.corrections)
        paintNode(painter, rect, node, displayedGainOf(node, model.nodeCurveGainsDb),
                  in.selectedNodeId && node.id == *in.selectedNodeId, in.visualsOn);
    painter.restore();
}

}  // namespace torvelina::smart_eq
