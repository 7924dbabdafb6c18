/*
 * Converts between widget pixels and the logarithmic frequency and linear gain scales, and finds
 * the node at a pixel. The functions that take a size derive their rectangle from graphRect, so
 * drawing and hit testing agree only when given the same size.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"

#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"

#include <algorithm>
#include <cmath>

namespace torvelina::fluid_eq {

QRectF graphRect(QSizeF size) { return QRectF(QPointF(52, 18), QPointF(size.width() - 22, size.height() - 34)); }

// The axis spans a factor of 1000, so 200 Hz gives log 10 / log 1000 = 1/3. Clamping the input
// first keeps zero and negative values out of the logarithm.
double frequencyRatio(double frequencyHz) {
    const double hz = std::clamp(frequencyHz, ParametricEqGeometry::kMinimumHz, ParametricEqGeometry::kMaximumHz);
    return std::clamp(std::log(hz / ParametricEqGeometry::kMinimumHz) / std::log(1000.0), 0.0, 1.0);
}

double frequencyFromRatio(double ratio) {
    return ParametricEqGeometry::kMinimumHz * std::pow(1000.0, std::clamp(ratio, 0.0, 1.0));
}

double frequencyForX(QSizeF size, double x) {
    const QRectF rect = graphRect(size);
    // A widget 674 px wide has a 600 px graph: x = 252 gives 200 / 600 = 1/3, or 200 Hz. Without a
    // positive width the answer is the lowest frequency.
    return frequencyFromRatio(rect.width() > 0 ? (x - rect.left()) / rect.width() : 0.0);
}

double gainForY(QSizeF size, double y) {
    const QRectF rect = graphRect(size);
    // In a graph 240 px high, 60 px below the top gives t = 0.25 and +6 dB. A collapsed height
    // gives 0 dB.
    const double t = rect.height() > 0 ? std::clamp((y - rect.top()) / rect.height(), 0.0, 1.0) : 0.5;
    return 12.0 - 24.0 * t;
}

double yForGain(const QRectF& rect, double gainDb) { return ParametricEqGeometry::gainY(rect, gainDb); }

double xForFrequency(const QRectF& rect, double frequencyHz) {
    return rect.left() + frequencyRatio(frequencyHz) * rect.width();
}

double curveGainOf(const eq::EqParametricNode& node, const QHash<QString, double>& curveGainsDb) {
    const auto found = curveGainsDb.constFind(node.id);
    return found == curveGainsDb.constEnd() ? node.gainDb : *found;
}

QPointF nodePoint(QSizeF size, const eq::EqParametricNode& node, const QHash<QString, double>& curveGainsDb) {
    const QRectF rect = graphRect(size);
    return {xForFrequency(rect, node.frequencyHz), yForGain(rect, curveGainOf(node, curveGainsDb))};
}

std::optional<QString> hitTestNode(QPointF position, QSizeF size, const QList<eq::EqParametricNode>& corrections,
                                   const QHash<QString, double>& curveGainsDb) {
    std::optional<QString> hit;
    double best = kHitRadiusPx;
    for (const eq::EqParametricNode& node : corrections) {
        const QPointF at = nodePoint(size, node, curveGainsDb);
        const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
        // best starts at the radius and only shrinks, so one comparison serves both the limit and
        // the nearest-node search.
        if (distance <= best) {
            best = distance;
            hit = node.id;
        }
    }
    return hit;
}

}  // namespace torvelina::fluid_eq
