#pragma once
// The band panel's numbers: where the panel sits under its node, the knobs' scales (a log Q
// scale, a linear slope scale), the typed entries (comma or point, English or Russian units, a
// "k" for thousands) and stepping through the nodes in frequency order, wrapping at both ends.

#include "app/features/eq/domain/eq_document.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace torvelina::fluid_eq {

inline constexpr double kPanelHeight = 114.0;
inline constexpr double kPanelMargin = 12.0;

// The panel's width in a graph area `areaWidth` wide: 440 at most, 330 at least.
double panelWidth(double areaWidth);
// Its left edge: centred under the node, at least 12 px from both sides; where the area is too
// narrow for both, 12 px from its left side.
double panelLeft(double areaWidth, double areaHeight, double nodeFrequencyHz);
// Where the panel lies in the graph area: its bottom 18 px above the area's, its width narrowed
// where the area is narrower than the panel plus both margins, so it stays inside the area.
QRectF panelRect(QSizeF area, double nodeFrequencyHz);

double qToSlider(double quality);
double sliderToQ(double value);
double slopeToSlider(double slope);
double sliderToSlope(double value);

// "1.2k", "1,2 kHz", "1200 Hz", "1,2 кГц": Hz within 20..20000; none for text that is no number.
std::optional<double> parseFrequencyText(const QString& text);
// "-3,5дБ", "+20", "0": the number (the caller clamps it); none for text that is no number.
std::optional<double> parsePlainNumber(const QString& text);

// The corrections by frequency, lowest first; equal frequencies keep their list order.
QList<eq::EqParametricNode> orderedNodes(const QList<eq::EqParametricNode>& corrections);
// The position of `selectedId` among them, -1 when absent.
int orderedIndexOf(const QList<eq::EqParametricNode>& corrections, const std::optional<QString>& selectedId);
// The id `delta` steps on in frequency order, wrapping; the lowest when nothing is selected;
// none with one node or fewer.
std::optional<QString> adjacentNodeId(const QList<eq::EqParametricNode>& corrections,
                                      const std::optional<QString>& selectedId, int delta);
// The navigator's counter: "2/3", or "—" without a selected node.
QString navigatorCounter(int index, int count);

}  // namespace torvelina::fluid_eq
