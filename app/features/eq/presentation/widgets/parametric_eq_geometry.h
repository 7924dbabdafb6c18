#pragma once
// What every equalizer graph draws with: the studio graph's rectangle, the log-frequency axis
// (20 Hz to 20 kHz) and the gain axis (-12..+12 dB) with their inverses, the log sampling of a
// response, a monotone cubic path through response points with its fill down to 0 dB, the small
// graph label and the six-colour response palette. Stateless; callable from any paint pass.

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QLinearGradient;
class QPainter;

namespace torvelina {

// Blue, cyan, green, gold, amber, orange-red: low to high frequencies.
inline constexpr std::array<QColor, 6> kEqResponsePalette{
    QColor(0x3E, 0x7B, 0xFF), QColor(0x42, 0xC9, 0xD6), QColor(0x57, 0xD6, 0xA8),
    QColor(0xDA, 0xA5, 0x20), QColor(0xE0, 0xA5, 0x16), QColor(0xE0, 0x67, 0x3F)};

struct ParametricEqGeometry {
    static constexpr double kMinimumHz = 20.0;
    static constexpr double kMaximumHz = 20000.0;
    static constexpr double kGainRangeDb = 12.0;
    static constexpr double kResponseSampleRateHz = 48000.0;

    // The studio graph's rectangle (46, 14, w - 16, h - 30); not clamped, so it may be empty.
    static QRectF graphRect(QSizeF size);
    // Frequencies at or beyond the axis ends land on the edges.
    static double frequencyToX(const QRectF& rect, double frequencyHz);
    // The gain clamped to ±12 dB: +12 at the top, 0 on the centre line, -12 at the bottom.
    static double gainY(const QRectF& rect, double gainDb);
    static double xToFrequency(const QRectF& rect, double x);
    static double yToGain(const QRectF& rect, double y);

    // `count` points (at least 2) from 20 Hz to 20 kHz evenly spaced in log frequency across the
    // rectangle, each at the height of `responseDb` of its frequency.
    static std::vector<QPointF> logSamples(const QRectF& rect, int count,
                                           const std::function<double(double frequencyHz)>& responseDb);

    // A path through every point that never overshoots the data (flat at each peak and dip).
    static QPainterPath monotonicCurvePath(const std::vector<QPointF>& points);
    // The area between that curve and the rectangle's 0 dB line; empty for no points.
    static QPainterPath monotonicFillPath(const std::vector<QPointF>& points, const QRectF& rect);

    // The palette spread evenly from the rectangle's left edge to its right, every colour at `alpha`.
    static QLinearGradient paletteGradient(const QRectF& rect, double alpha);

    // One line of 10 px semi-bold "Montserrat" (the default family where missing), its top-left
    // corner at `topLeft`.
    static void paintText(QPainter& painter, const QString& text, QPointF topLeft, const QColor& colour);
};

}  // namespace torvelina
