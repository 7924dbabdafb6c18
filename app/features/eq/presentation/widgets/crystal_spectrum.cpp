/*
 * Reads a logarithmically spaced spectrum for the treble visuals, as one band energy or as 21
 * scaled samples, and tests such samples for signal.
 */
#include "app/features/eq/presentation/widgets/crystal_spectrum.h"

#include "app/features/eq/domain/crystal_flow_visual_state.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

double unitAt(const QList<double>& values, qsizetype index) {
    return CrystalFlowVisualState::unit(values[index]);
}

}  // namespace

double crystalBandEnergyFromLogSpectrum(const QList<double>& s) {
    const double lower = std::clamp(4000.0, 20.0, 20000.0);
    return logBandEnergy(s, lower, std::clamp(16000.0, lower, 20000.0));
}

QList<double> crystalDiscoteqSpectrumFromLogSpectrum(const QList<double>& s, double scale) {
    const qsizetype n = s.size();
    if (n == 0) return {};
    const double gain = CrystalFlowVisualState::unit(scale);
    QList<double> values(kCrystalBandCount);
    for (int i = 0; i < kCrystalBandCount; ++i) {
        // The samples are evenly spaced in hertz but the spectrum is logarithmic, so each
        // frequency is turned into its share of the 20 Hz to 20 kHz range, a ratio of 1000. Sample
        // 10 is 10010 Hz at position 0.90; with 192 points x is 171.86, between points 171 and
        // 172.
        const double frequency = 20.0 + 19980.0 * i / double(kCrystalBandCount - 1);
        const double position = std::clamp(std::log(frequency / 20.0) / std::log(1000.0), 0.0, 1.0);
        const double x = position * double(n - 1);
        const auto lo = std::clamp(qsizetype(std::floor(x)), qsizetype(0), n - 1);
        const auto hi = std::clamp(qsizetype(std::ceil(x)), lo, n - 1);
        const double a = unitAt(s, lo);
        const double b = unitAt(s, hi);
        values[i] = std::clamp((a + (b - a) * (x - double(lo))) * gain, 0.0, 1.0);
    }
    return values;
}

// An empty list has no signal, and an infinite value does not count as one.
bool crystalDiscoteqHasSignal(const QList<double>& values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v > 0.006; });
}

}  // namespace torvelina
