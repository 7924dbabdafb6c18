#pragma once
// Where the free-curve editor puts things: its graph rectangle (wider insets than the studio
// graph's, for the gain labels and the frequency labels), the log frequency axis and the gain
// axis with their inverses, the point at which a correction node is drawn (on the whole curve,
// not at its own gain) and the node under the pointer.

#include "app/features/eq/domain/eq_document.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace torvelina::fluid_eq {

inline constexpr double kHitRadiusPx = 15.0;

// Left 52, top 18, right W - 22, bottom H - 34.
QRectF graphRect(QSizeF size);

// 0 at 20 Hz, 1 at 20 kHz, logarithmic; frequencies beyond the ends land on them.
double frequencyRatio(double frequencyHz);
double frequencyFromRatio(double ratio);
double frequencyForX(QSizeF size, double x);
// +12 dB at the rectangle's top edge, -12 dB at its bottom edge; beyond them, the edge's value.
double gainForY(QSizeF size, double y);
double yForGain(const QRectF& rect, double gainDb);
double xForFrequency(const QRectF& rect, double frequencyHz);

// The whole curve's height at the node, or the node's own gain where the map has none.
double curveGainOf(const eq::EqParametricNode& node, const QHash<QString, double>& curveGainsDb);
QPointF nodePoint(QSizeF size, const eq::EqParametricNode& node, const QHash<QString, double>& curveGainsDb);

// The nearest correction within 15 px (15 itself still counts); of equal distances the later
// node in the list wins.
std::optional<QString> hitTestNode(QPointF position, QSizeF size, const QList<eq::EqParametricNode>& corrections,
                                   const QHash<QString, double>& curveGainsDb);

}  // namespace torvelina::fluid_eq
