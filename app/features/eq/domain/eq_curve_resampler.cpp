#include "app/features/windows/audio/eq/windows_eq_curve_resampler.h"

#include "app/features/windows/audio/eq/windows_eq_frequency_sets.h"

#include <cmath>

namespace torvelina::eq {

QList<WindowsEqPoint> WindowsEqCurveResampler::resample(const QList<WindowsEqPoint>& points) {
    if (points.isEmpty()) return {};
    const QList<double>& grid = WindowsEqFrequencySets::forMode(WindowsEqMode::advanced64);
    QList<WindowsEqPoint> resampled;
    resampled.reserve(grid.size());
    for (qsizetype i = 0; i < grid.size(); ++i)
        resampled.append({nameOf(WindowsEqMode::advanced64) + QLatin1Char('_') + QString::number(i), grid[i],
                          interpolateGain(points, grid[i]), true});
    return resampled;
}

double WindowsEqCurveResampler::interpolateGain(const QList<WindowsEqPoint>& points, double frequencyHz) {
    if (frequencyHz <= points.first().frequencyHz) return points.first().gainDb;
    if (frequencyHz >= points.last().frequencyHz) return points.last().gainDb;
    qsizetype i = 1;
    while (points[i].frequencyHz < frequencyHz) ++i;
    const WindowsEqPoint& below = points[i - 1];
    const WindowsEqPoint& above = points[i];
    const double logBelow = std::log(below.frequencyHz);
    return below.gainDb + (above.gainDb - below.gainDb) * (std::log(frequencyHz) - logBelow) /
                              (std::log(above.frequencyHz) - logBelow);
}

}  // namespace torvelina::eq
