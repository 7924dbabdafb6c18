/*
 * Turns node values into panel geometry, knob positions and navigator text, and typed text back
 * into numbers, using free functions that keep no state. Both entry parsers strip their units
 * first and then share one strict number reader, so any leftover character rejects the whole
 * entry. Finding a node's position and stepping to its neighbour use the same stable frequency
 * sort, so their indices agree.
 */
#include "app/features/eq/presentation/widgets/band_panel_values.h"

#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace torvelina::fluid_eq {

namespace {

// A decimal number in the C locale (sign, digits, point, exponent), nothing else but blanks.
std::optional<double> readDecimal(QString text) {
    // A comma is always a decimal point here, never a thousands separator: "1,200" reads as 1.2,
    // and "1,200.5" is rejected for its second point.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text = text.trimmed();
    // The number reader takes a minus but not a plus sign.
    if (text.startsWith(QLatin1Char('+')) && text.size() > 1 && text[1] != QLatin1Char('-')) text.remove(0, 1);
    const std::string bytes = text.toStdString();
    if (bytes.empty()) return std::nullopt;
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // The reader stops at the first character it cannot use, so `end` must reach `last`; otherwise
    // "12x" would pass as 12. It also accepts "inf" and "nan", which the finite test turns away.
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// An area 400 wide gives 376. The width stays at 440 from 464 upwards and at 330 below 354, where
// it can exceed the area.
double panelWidth(double areaWidth) { return std::clamp(areaWidth - 24.0, 330.0, 440.0); }

double panelLeft(double areaWidth, double areaHeight, double nodeFrequencyHz) {
    const QRectF rect = graphRect(QSizeF(areaWidth, areaHeight));
    const double p = panelWidth(areaWidth);
    const double centred = rect.left() + frequencyRatio(nodeFrequencyHz) * rect.width() - p / 2.0;
    // A narrow area would put the upper bound under the lower one: the left margin wins there.
    return std::max(kPanelMargin, std::min(centred, areaWidth - p - kPanelMargin));
}

QRectF panelRect(QSizeF area, double nodeFrequencyHz) {
    // Narrowing comes before placing: an area 300 wide gives min(330, 276) = 276, which leaves
    // exactly 12 on each side.
    const double width = std::min(panelWidth(area.width()), std::max(0.0, area.width() - 2 * kPanelMargin));
    const QRectF rect = graphRect(area);
    const double centred = rect.left() + frequencyRatio(nodeFrequencyHz) * rect.width() - width / 2.0;
    const double left = std::max(kPanelMargin, std::min(centred, area.width() - width - kPanelMargin));
    return QRectF(left, area.height() - 18.0 - kPanelHeight, width, kPanelHeight);
}

// Q spans 0.1 to 18, a ratio of 180, so equal knob steps multiply Q by equal factors. The middle
// position, 0.5, stands for 0.1 * sqrt(180), about 1.34. sliderToQ is the inverse.
double qToSlider(double quality) { return std::log(std::clamp(quality, 0.1, 18.0) / 0.1) / std::log(180.0); }
double sliderToQ(double value) { return 0.1 * std::pow(180.0, std::clamp(value, 0.0, 1.0)); }
double slopeToSlider(double slope) { return (std::clamp(slope, 0.1, 1.0) - 0.1) / 0.9; }
double sliderToSlope(double value) { return 0.9 * std::clamp(value, 0.0, 1.0) + 0.1; }

std::optional<double> parseFrequencyText(const QString& text) {
    QString t = text.trimmed().toLower();
    // The unit has to go before the test for a trailing "k": "1,2 kHz" becomes "1,2 k", then "1,2"
    // with a factor of 1000, which gives 1200.
    t.remove(QStringLiteral("гц"));
    t.remove(QStringLiteral("hz"));
    t = t.trimmed();
    double factor = 1.0;
    if (t.endsWith(QLatin1Char('k')) || t.endsWith(QChar(0x043A))) {
        t.chop(1);
        t = t.trimmed();
        factor = 1000.0;
    }
    const std::optional<double> value = readDecimal(t);
    if (!value) return std::nullopt;
    // Clamped after the factor is applied, so "30k" gives 20000, and zero or a negative number
    // gives 20.
    return std::clamp(*value * factor, 20.0, 20000.0);
}

std::optional<double> parsePlainNumber(const QString& text) {
    QString t = text.trimmed().toLower();
    t.remove(QStringLiteral("дб"));
    t.remove(QStringLiteral("db"));
    t.remove(QLatin1Char('+'));
    return readDecimal(t.trimmed());
}

QList<eq::EqParametricNode> orderedNodes(const QList<eq::EqParametricNode>& corrections) {
    QList<eq::EqParametricNode> ordered = corrections;
    std::stable_sort(ordered.begin(), ordered.end(), [](const eq::EqParametricNode& a, const eq::EqParametricNode& b) {
        return a.frequencyHz < b.frequencyHz;
    });
    return ordered;
}

int orderedIndexOf(const QList<eq::EqParametricNode>& corrections, const std::optional<QString>& selectedId) {
    if (!selectedId) return -1;
    const QList<eq::EqParametricNode> ordered = orderedNodes(corrections);
    for (int i = 0; i < ordered.size(); ++i)
        if (ordered[i].id == *selectedId) return i;
    // An id that is no longer in the list ends up here, the same as no selection.
    return -1;
}

std::optional<QString> adjacentNodeId(const QList<eq::EqParametricNode>& corrections,
                                      const std::optional<QString>& selectedId, int delta) {
    const QList<eq::EqParametricNode> ordered = orderedNodes(corrections);
    const int n = int(ordered.size());
    if (n <= 1) return std::nullopt;
    const int i = orderedIndexOf(corrections, selectedId);
    // The second remainder keeps backward steps in range, since % keeps the sign in C++: from
    // index 0 with a delta of -1 and three nodes, -1 + 3 gives 2. Without a position the step
    // ignores delta and starts at the lowest node.
    const int target = i == -1 ? 0 : ((i + delta) % n + n) % n;
    return ordered[target].id;
}

QString navigatorCounter(int index, int count) {
    if (index == -1 || count == 0) return QStringLiteral("\u2014");
    return QString::number(index + 1) + QStringLiteral("/") + QString::number(count);
}

}  // namespace torvelina::fluid_eq
