/*
 * Supplies the frequencies at which points are placed and derives a band's Q from the distance to
 * its neighbours. The tables are built once, on first use, and handed out by reference; the
 * graphic ones are written out, the advanced ones computed.
 */
#include "app/features/eq/domain/eq_frequency_sets.h"

#include "app/core/utils/value_errors.h"

#include <algorithm>
#include <cmath>

namespace torvelina::eq {

namespace {

QList<double> graphic10() { return {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000}; }
QList<double> graphic15() {
    return {25, 40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300, 10000, 16000};
}
QList<double> graphic31() {
    return {20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
            800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
}

}  // namespace

const QList<double>& EqFrequencySets::forMode(EqMode mode) {
    // Indexed by the mode's enumeration value, so the entries must keep the order of EqMode; the
    // two empty ones belong to the parametric modes.
    static const QList<double> sets[] = {graphic10(), graphic15(),     graphic31(),     {},
                                         {},          logarithmic(64), logarithmic(128)};
    return sets[static_cast<int>(mode)];
}

QList<double> EqFrequencySets::logarithmic(int count) {
    if (count < 2)
        throw ArgumentError::integer(count, QStringLiteral("count"), QStringLiteral("Must be at least 2"));
    QList<double> frequencies;
    frequencies.reserve(count);
    for (int i = 0; i < count; ++i)
        frequencies.append(20.0 * std::pow(1000.0, static_cast<double>(i) / static_cast<double>(count - 1)));
    return frequencies;
}

double EqFrequencySets::qualityAt(const QList<double>& frequencies, qsizetype index) {
    const qsizetype n = frequencies.size();
    if (n < 2) return 1.0;
    const double f = frequencies[index];
    // At 1000 Hz in graphic10 both ratios are 2, so the edges lie near 707 and 1414 Hz and Q is
    // about 1.41. The first and last bands use their single ratio on both sides.
    const double lowerRatio = index > 0 ? f / frequencies[index - 1] : frequencies[1] / frequencies[0];
    const double upperRatio = index + 1 < n ? frequencies[index + 1] / f : f / frequencies[index - 1];
    const double lowerEdge = f / std::sqrt(lowerRatio);
    const double upperEdge = f * std::sqrt(upperRatio);
    return std::clamp(f / (upperEdge - lowerEdge), 0.1, 18.0);
}

}  // namespace torvelina::eq
