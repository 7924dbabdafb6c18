/*
 * Maps frequency and gain to pixels and back, and builds the curve, fill, gradient and label that
 * a graph paints. A caller can take a rectangle from graphRect, sample a response into points with
 * logSamples and hand those points to monotonicCurvePath or monotonicFillPath. The samples and the
 * base of the fill both go through gainY, so they agree on where 0 dB lies. Nothing is kept
 * between calls.
 */
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

// Natural log of 20 kHz / 20 Hz, so dividing by it turns ln(f / 20) into 0..1. The 1000.0 in the
// pow calls is the same ratio and must change together with the axis ends.
const double kDecades = std::log(1000.0);

}  // namespace

QRectF ParametricEqGeometry::graphRect(QSizeF size) {
    return QRectF(QPointF(46, 14), QPointF(size.width() - 16, size.height() - 30));
}

double ParametricEqGeometry::frequencyToX(const QRectF& rect, double frequencyHz) {
    // 200 Hz gives ln 10 / ln 1000, a third of the width. A frequency of 0 gives minus infinity,
    // which the clamp puts on the left edge.
    const double t = std::clamp(std::log(frequencyHz / kMinimumHz) / kDecades, 0.0, 1.0);
    return rect.left() + t * rect.width();
}

double ParametricEqGeometry::gainY(const QRectF& rect, double gainDb) {
    const double g = std::clamp(gainDb, -kGainRangeDb, kGainRangeDb);
    // +6 dB gives (12 - 6) / 24, a quarter of the height below the top.
    return rect.top() + (kGainRangeDb - g) / (2 * kGainRangeDb) * rect.height();
}

double ParametricEqGeometry::xToFrequency(const QRectF& rect, double x) {
    // A rectangle without width answers 20 Hz instead of dividing by zero.
    const double u = rect.width() > 0 ? std::clamp((x - rect.left()) / rect.width(), 0.0, 1.0) : 0.0;
    return kMinimumHz * std::pow(1000.0, u);
}

double ParametricEqGeometry::yToGain(const QRectF& rect, double y) {
    if (rect.height() <= 0) return 0.0;
    return std::clamp(kGainRangeDb - (y - rect.top()) / rect.height() * 2 * kGainRangeDb, -kGainRangeDb,
                      kGainRangeDb);
}

std::vector<QPointF> ParametricEqGeometry::logSamples(const QRectF& rect, int count,
                                                      const std::function<double(double)>& responseDb) {
    std::vector<QPointF> points;
    // The position divides by count - 1, which a single point would make zero.
    if (count < 2) return points;
    points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / (count - 1);
        const double hz = kMinimumHz * std::pow(1000.0, t);
        points.emplace_back(rect.left() + t * rect.width(), gainY(rect, responseDb(hz)));
    }
    return points;
}

QPainterPath ParametricEqGeometry::monotonicCurvePath(const std::vector<QPointF>& points) {
    QPainterPath path;
    const std::size_t n = points.size();
    if (n == 0) return path;
    path.moveTo(points[0]);
    if (n == 1) return path;
    std::vector<double> h(n - 1), d(n - 1), m(n);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Interval widths and slopes. Two points sharing an x get slope 0 here, and the last loop
        // joins them with a straight line.
        h[k] = points[k + 1].x() - points[k].x();
        d[k] = h[k] != 0 ? (points[k + 1].y() - points[k].y()) / h[k] : 0.0;
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    // With equal widths of 1 and slopes 1 and 3 the tangent is 6 / (3 / 1 + 3 / 3) = 1.5, closer
    // to the gentler slope than the plain mean of 2.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        // The weighted harmonic mean keeps a monotone run monotone; a turn gets a flat tangent.
        m[k] = d[k - 1] * d[k] > 0 ? 3 * (h[k - 1] + h[k]) /
                                         ((2 * h[k] + h[k - 1]) / d[k - 1] + (2 * h[k - 1] + h[k]) / d[k])
                                   : 0.0;
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const QPointF& a = points[k];
        const QPointF& b = points[k + 1];
        if (h[k] == 0) {
            path.lineTo(b);
            continue;
        }
        // The control points lie a third of the interval along each end's tangent, which turns the
        // slopes into a Bezier segment.
        path.cubicTo(QPointF(a.x() + h[k] / 3, a.y() + m[k] * h[k] / 3),
                     QPointF(b.x() - h[k] / 3, b.y() - m[k + 1] * h[k] / 3), b);
    }
    return path;
}

QPainterPath ParametricEqGeometry::monotonicFillPath(const std::vector<QPointF>& points, const QRectF& rect) {
    if (points.empty()) return {};
    QPainterPath path = monotonicCurvePath(points);
    const double zero = gainY(rect, 0.0);
    path.lineTo(points.back().x(), zero);
    path.lineTo(points.front().x(), zero);
    path.closeSubpath();
    return path;
}

QLinearGradient ParametricEqGeometry::paletteGradient(const QRectF& rect, double alpha) {
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    const int last = int(kEqResponsePalette.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        QColor colour = kEqResponsePalette[std::size_t(i)];
        colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
        gradient.setColorAt(double(i) / last, colour);
    }
    return gradient;
}

void ParametricEqGeometry::paintText(QPainter& painter, const QString& text, QPointF topLeft,
                                     const QColor& colour) {
    QFont font(QStringLiteral("Montserrat"));
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    // drawText expects the baseline, so the ascent moves it down from the requested top edge.
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    painter.restore();
}

}  // namespace torvelina
