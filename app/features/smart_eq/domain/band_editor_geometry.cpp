/*
 * Converts between pixels on the band editor and its bands and gains, and formats the readout.
 * bandEditorGainAt and bandEditorYOf undo each other within ±12 dB as long as both are given the
 * same plot rectangle.
 */
#include "app/features/smart_eq/domain/band_editor_geometry.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

QRectF bandEditorPlot(QSizeF area) {
    return QRectF(QPointF(26.0, 9.0), QPointF(area.width(), area.height() - 24.0));
}

std::optional<int> bandEditorBandAt(const QRectF& plot, int bandCount, double x) {
    if (plot.width() <= 0.0 || bandCount <= 0 || !std::isfinite(x)) return std::nullopt;
    if (x < plot.left() || x > plot.right()) return std::nullopt;
    // The right edge itself gives bandCount, which the clamp brings back: with 31 bands over 310
    // px, x at 310 from the left gives 31, then 30.
    const int band = static_cast<int>(std::floor((x - plot.left()) / (plot.width() / bandCount)));
    return std::clamp(band, 0, bandCount - 1);
}

std::optional<double> bandEditorGainAt(const QRectF& plot, double y) {
    if (plot.height() <= 0.0 || !std::isfinite(y)) return std::nullopt;
    // Pixels count downward, so a point above the centre is a boost: 50 px above the middle of a
    // 200 px plot is 50 / 100 * 12 = +6 dB.
    const double gain = (plot.center().y() - y) / (plot.height() / 2.0) * kBandEditorRangeDb;
    return std::clamp(gain, -kBandEditorRangeDb, kBandEditorRangeDb);
}

double bandEditorYOf(const QRectF& plot, double gainDb) {
    const double g = std::isfinite(gainDb) ? std::clamp(gainDb, -kBandEditorRangeDb, kBandEditorRangeDb) : 0.0;
    return plot.center().y() - g / kBandEditorRangeDb * (plot.height() / 2.0);
}

QString formatBandHz(double frequencyHz) {
    if (frequencyHz < 1000.0) return QString::number(static_cast<long long>(std::llround(frequencyHz)));
    // Rounds to tenths of a thousand: 1250 Hz gives 13 / 10 and reads 1.3k.
    const double thousands = std::round(frequencyHz / 100.0) / 10.0;
    const bool whole = thousands == std::floor(thousands);
    return QString::number(thousands, 'f', whole ? 0 : 1) + QLatin1Char('k');
}

QString bandEditorReadout(double frequencyHz, double gainDb) {
    const QString sign = gainDb >= 0.0 ? QStringLiteral("+") : QString();
    return formatBandHz(frequencyHz) + QStringLiteral(" · ") + sign + QString::number(gainDb, 'f', 1) +
           QStringLiteral(" dB");
}

bool bandEditorShowsLabel(int bandCount, int index) { return bandCount < 31 || index % 3 == 2; }

}  // namespace torvelina::smart_eq
