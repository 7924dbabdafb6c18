/*
 * Holds the arithmetic between the studio's nodes, rails and labels and the values they stand for,
 * with no state of its own. Graph positions come from the shared geometry, so a touch is tested
 * where that geometry places a node. The rail conversions work on logarithmic scales and clamp to
 * their ends, and the text helpers turn values into short labels.
 */
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"

#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvelina::smart_eq {

namespace {

using Geometry = ParametricEqGeometry;

// These limits bound a pinch on a peak node and are also the two ends of the quality rail's scale.
constexpr double kMinimumQuality = 0.1;
constexpr double kMaximumQuality = 18.0;
constexpr double kMinimumSlope = 0.1;
constexpr double kMaximumSlope = 1.0;

// Rounds halves away from zero, as the texts do.
double roundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace

double displayedGainOf(const eq::EqParametricNode& node, const std::map<QString, double>& curveGainsDb) {
    const auto found = curveGainsDb.find(node.id);
    return found != curveGainsDb.end() ? found->second : node.gainDb;
}

std::optional<int> hitNode(const QList<eq::EqParametricNode>& nodes, const std::map<QString, double>& curveGainsDb,
                           const QRectF& rect, QPointF at) {
    // Starting at the hit radius makes it the limit: a node exactly that far away is missed, and
    // of two equally near nodes the earlier one wins.
    double best = kNodeHitRadiusPx;
    std::optional<int> hit;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const double x = Geometry::frequencyToX(rect, nodes[i].frequencyHz);
        const double y = Geometry::gainY(rect, displayedGainOf(nodes[i], curveGainsDb));
        const double d = std::hypot(at.x() - x, at.y() - y);
        if (d < best) {
            best = d;
            hit = static_cast<int>(i);
        }
    }
    return hit;
}

double pinchedValue(eq::EqFilterType type, double startValue, double scale) {
    // The value divides by the scale, so a scale above 1 lowers it: a peak at 2.0 with scale 1.25
    // becomes 1.6.
    const double value = startValue / scale;
    if (type == eq::EqFilterType::peak) return std::clamp(value, kMinimumQuality, kMaximumQuality);
    return std::clamp(value, kMinimumSlope, kMaximumSlope);
}

double addedNodeFrequency(const QList<eq::EqParametricNode>& nodes) {
    double f = 1000.0;
    const auto taken = [&nodes](double candidate) {
        return std::any_of(nodes.begin(), nodes.end(),
                           [candidate](const eq::EqParametricNode& n) { return std::abs(n.frequencyHz / candidate - 1.0) < 0.05; });
    };
    // A candidate is taken when a node lies within 5 percent of it. With nodes at 1000 and 1350 Hz
    // the search settles on 1822.5 Hz; rising past the graph's maximum ends it at 25 Hz.
    while (taken(f)) {
        f *= 1.35;
        if (f > Geometry::kMaximumHz) return 25.0;
    }
    return f;
}

double absoluteResponseAt(const QList<eq::EqPoint>& responsePoints, double frequencyHz) {
    // Takes the nearest point without interpolating, the first one on a tie; an empty response
    // gives a gain of 0.
    double best = std::numeric_limits<double>::infinity();
    double gain = 0.0;
    for (const eq::EqPoint& point : responsePoints) {
        const double d = std::abs(point.frequencyHz - frequencyHz);
        if (d < best) {
            best = d;
            gain = point.gainDb;
        }
    }
    return gain;
}

QString formatFrequency(double frequencyHz) {
    if (std::isnan(frequencyHz) || frequencyHz < 1000.0)
        return QString::number(std::isnan(frequencyHz) ? 0.0 : std::round(frequencyHz), 'f', 0) + QStringLiteral(" Hz");
    const double khz = frequencyHz / 1000.0;
    return khz < 10.0 ? QString::number(roundedTo(khz, 2), 'f', 2) + QStringLiteral(" kHz")
                      : QString::number(roundedTo(khz, 1), 'f', 1) + QStringLiteral(" kHz");
}

QString formatGain(double gainDb) {
    return (gainDb >= 0 ? QStringLiteral("+") : QString()) + QString::number(gainDb, 'f', 1) + QStringLiteral(" dB");
}

QString formatQuality(double quality) {
    return QString::number(quality, 'f', quality < 10.0 ? 2 : 1);
}

double qToRail(double quality) {
    const double q = std::clamp(quality, kMinimumQuality, kMaximumQuality);
    // The scale is logarithmic and inverted: 0.1 sits at 1, 18 at 0, and the midpoint 0.5 is a
    // quality of about 1.34. railToQ undoes this, so change both together.
    return 1.0 - std::log(q / kMinimumQuality) / std::log(kMaximumQuality / kMinimumQuality);
}

double railToQ(double position) {
    const double u = std::clamp(1.0 - position, 0.0, 1.0);
    // Clamped: the power at the ends may land a rounding beyond the range the controller takes.
    return std::clamp(kMinimumQuality * std::pow(kMaximumQuality / kMinimumQuality, u), kMinimumQuality,
                      kMaximumQuality);
}

double levelToRail(double level) {
    // The negated test also sends NaN to 0. The threshold 0.001 is -60 dB, the bottom of the rail;
    // a level of 0.1 is -20 dB and gives 40 / 60 = 0.667.
    if (!(level > 0.001)) return 0.0;
    return std::clamp((20.0 * std::log10(level) + 60.0) / 60.0, 0.0, 1.0);
}

QString formatTransportTime(std::chrono::milliseconds time) {
    // Negative times read 0:00, and minutes are not split into hours: 125 seconds give 2:05, an
    // hour 60:00.
    const long long seconds = std::max<long long>(0, time.count() / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString balanceRailLabel(double balanceDb, const QString& leftShort, const QString& rightShort) {
    // Values that would round to 0.0 read as centred, without a side, and so does NaN through the
    // negated test.
    if (!(std::abs(balanceDb) >= 0.05)) return QStringLiteral("0");
    const double magnitude = std::abs(balanceDb);
    // Whole amounts drop the decimal to keep the label short: 3 dB shows as 3, 2.5 dB as 2.5.
    const QString amount = magnitude == std::floor(magnitude) ? QString::number(magnitude, 'f', 0)
                                                              : QString::number(magnitude, 'f', 1);
    return (balanceDb > 0 ? rightShort : leftShort) + QLatin1Char(' ') + amount;
}

}  // namespace torvelina::smart_eq
