/*
 * Samples a point curve at the 64 grid frequencies, interpolating each gain on its own, so any
 * non-empty input yields a full advanced64 point list.
 */
#include "app/features/eq/domain/eq_curve_resampler.h"

#include "app/features/eq/domain/eq_frequency_sets.h"

#include <cmath>

namespace torvelina::eq {

QList<EqPoint> EqCurveResampler::resample(const QList<EqPoint>& points) {
    if (points.isEmpty()) return {};
    const QList<double>& grid = EqFrequencySets::forMode(EqMode::advanced64);
    QList<EqPoint> resampled;
    resampled.reserve(grid.size());
    for (qsizetype i = 0; i < grid.size(); ++i)
        resampled.append({nameOf(EqMode::advanced64) + QLatin1Char('_') + QString::number(i), grid[i],
                          interpolateGain(points, grid[i]), true});
    return resampled;
}

double EqCurveResampler::interpolateGain(const QList<EqPoint>& points, double frequencyHz) {
    if (frequencyHz <= points.first().frequencyHz) return points.first().gainDb;
    if (frequencyHz >= points.last().frequencyHz) return points.last().gainDb;
    // Past the two end checks the frequency lies strictly between the first and last points, so
    // there are at least two, the search stops within the list and the divisor below is above
    // zero. With 0 dB at 100 Hz and 6 dB at 400 Hz, 200 Hz reads 3 dB.
    qsizetype i = 1;
    while (points[i].frequencyHz < frequencyHz) ++i;
    const EqPoint& below = points[i - 1];
    const EqPoint& above = points[i];
    const double logBelow = std::log(below.frequencyHz);
    return below.gainDb + (above.gainDb - below.gainDb) * (std::log(frequencyHz) - logBelow) /
                              (std::log(above.frequencyHz) - logBelow);
}

}  // namespace torvelina::eq
