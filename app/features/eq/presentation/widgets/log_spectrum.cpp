/*
 * Holds the arithmetic for spectra on a logarithmic 20 Hz to 20 kHz axis: finding points,
 * resampling, and reducing values to levels. The functions keep no state, and the list functions
 * accept empty input.
 */
#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

int logSpectrumPointOf(double frequencyHz) {
    // The negated test also sends NaN to point 0, before the logarithm.
    if (!(frequencyHz > 20.0)) return 0;
    // The axis spans a factor of 1000: 1000 Hz lands at 108.7, hence point 108, while 20000 Hz
    // gives 192 and is clamped to 191.
    const double point = std::floor(std::log(frequencyHz / 20.0) / std::log(1000.0) * kLogSpectrumPoints);
    return int(std::clamp(point, 0.0, double(kLogSpectrumPoints - 1)));
}

bool hasSpectrumEnergy(const QList<double>& values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return v > kSpectrumEnergyFloor; });
}

QList<double> resampleLogSpectrum(const QList<double>& values) {
    const qsizetype n = values.size();
    if (n == 0) return {};
    if (n == kLogSpectrumPoints) return values;
    if (n == 1) return QList<double>(kLogSpectrumPoints, values.front());
    QList<double> points(kLogSpectrumPoints);
    for (int i = 0; i < kLogSpectrumPoints; ++i) {
        // With 128 values, point 1 reads position 127/191, about 0.66, and so blends the first two
        // values.
        const double x = double(n - 1) * i / double(kLogSpectrumPoints - 1);
        const auto lo = qsizetype(std::floor(x));
        // The last point falls on n - 1, where an unclamped neighbour would lie past the end.
        const qsizetype hi = std::min(lo + 1, n - 1);
        points[i] = values[lo] + (values[hi] - values[lo]) * (x - double(lo));
    }
    return points;
}

double spectrumAggregateLevel(const QList<double>& spectrum) {
    if (spectrum.isEmpty()) return 0.0;
    double sum = 0.0;
    for (double v : spectrum) sum += v * v;
    const double level = std::sqrt(sum / double(spectrum.size()));
    // A single NaN makes the whole level 0, whereas logBandEnergy() drops only the bad value.
    return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
}

double levelUnit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

QList<double> restingLogSpectrum() { return QList<double>(kLogSpectrumPoints, 0.0); }

double logBandEnergy(const QList<double>& s, double lowerHz, double upperHz) {
    const qsizetype n = s.size();
    if (n == 0) return 0.0;
    const double decades = std::log(1000.0);
    const auto start =
        std::clamp(qsizetype(std::floor(std::log(lowerHz / 20.0) / decades * double(n))), qsizetype(0), n - 1);
    // The end is exclusive and at least one past the start, so the division below never meets
    // zero. For 25 to 180 Hz over 192 points, 6.2 rounds down to 6 and 61.1 up to 62, giving
    // points 6 to 61.
    const auto end =
        std::clamp(qsizetype(std::ceil(std::log(upperHz / 20.0) / decades * double(n))), start + 1, n);
    double sum = 0.0;
    for (qsizetype k = start; k < end; ++k) sum += levelUnit(s[k]) * levelUnit(s[k]);
    return std::clamp(std::sqrt(sum / double(end - start)), 0.0, 1.0);
}

}  // namespace torvelina
