/*
 * Derives the numbers and labels for the effect overlays from the paint inputs. Dynamic EQ states
 * become bounded bands, which dynamicEqLabel then sums up in one line; the compressor gets a label
 * of its own. Bass and crystal energies combine the mean of one part of the spectrum with a flash
 * value. Nothing is stored between calls.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_overlay_values.h"

#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include <algorithm>
#include <cmath>

namespace torvelina::fluid_eq {

namespace {

DynamicEqOverlayBand overlayBand(double frequencyHz, double quality, double maximumCutDb, double appliedGainDb,
                                 double detectorLevelDb, double thresholdDb, bool isLearning) {
    DynamicEqOverlayBand band;
    band.frequencyHz = std::clamp(std::isfinite(frequencyHz) ? frequencyHz : 3200.0, 20.0, 20000.0);
    band.quality = std::clamp(std::isfinite(quality) ? quality : 1.0, 0.1, 18.0);
    band.maximumCutDb = std::isfinite(maximumCutDb) ? std::clamp(std::abs(maximumCutDb), 0.0, 6.0) : 0.0;
    band.appliedGainDb =
        std::clamp(std::isfinite(appliedGainDb) ? appliedGainDb : 0.0, -band.maximumCutDb, 0.0);
    band.rawAppliedGainDb = appliedGainDb;
    band.detectorLevelDb = detectorLevelDb;
    band.thresholdDb = thresholdDb;
    band.isLearning = isLearning;
    return band;
}

double meanPower(const std::optional<QList<double>>& spectrum, std::pair<int, int> range, double exponent) {
    if (!spectrum || spectrum->isEmpty() || range.second <= range.first) return 0.0;
    double sum = 0.0;
    for (int i = range.first; i < range.second; ++i) sum += std::pow(levelUnit((*spectrum)[i]), exponent);
    return std::clamp(sum / (range.second - range.first), 0.0, 1.0);
}

}  // namespace

QList<DynamicEqOverlayBand> dynamicEqOverlayBands(const FluidEqPaintInputs& in) {
    QList<DynamicEqOverlayBand> bands;
    // Without band states, the single set of dynamicEq values stands in as one band, so the result
    // is never empty.
    if (in.dynamicEqBands.isEmpty()) {
        bands.append(overlayBand(in.dynamicEqFrequencyHz, in.dynamicEqQuality, in.dynamicEqMaximumCutDb,
                                 in.dynamicEqAppliedGainDb, -120.0, -120.0, false));
        return bands;
    }
    for (const native_audio::DynamicEqBandState& b : in.dynamicEqBands)
        bands.append(overlayBand(b.frequencyHz, b.quality, b.maximumCutDb, b.telemetry.appliedGainDb,
                                 b.telemetry.detectorLevelDb, b.telemetry.thresholdDb, b.telemetry.isLearning));
    return bands;
}

QString dynamicEqLabel(const QList<DynamicEqOverlayBand>& bands) {
    int active = 0;
    double deepest = 0.0;
    for (const DynamicEqOverlayBand& band : bands) {
        if (band.active()) ++active;
        // Taken over all bands, active or not. Gains of 0, -1.5 and -3.25 with two bands active
        // read "DYN 3 · ACTIVE 2 · -3.25 dB".
        deepest = std::min(deepest, band.appliedGainDb);
    }
    const QString head = QStringLiteral("DYN ") + QString::number(bands.size());
    if (active == 0) return head + QStringLiteral(" \u00B7 ARMED");
    return head + QStringLiteral(" \u00B7 ACTIVE ") + QString::number(active) + QStringLiteral(" \u00B7 ") +
           QString::number(deepest, 'f', 2) + QStringLiteral(" dB");
}

// Smaller reductions would print as zero at two decimals, so they count as armed, as does NaN.
bool compressorReducing(const WidebandCompressorVisualState& state) { return state.appliedGainDb < -0.005; }

QString compressorLabel(const WidebandCompressorVisualState& state) {
    if (!compressorReducing(state)) return QStringLiteral("COMP ARMED");
    return QStringLiteral("COMP ") + QString::number(state.appliedGainDb, 'f', 2) +
           QStringLiteral(" dB  \u00B7  TARGET ") + QString::number(state.targetGainDb, 'f', 2);
}

double effectAmount(double amount) { return levelUnit(amount); }

QString percentLabel(const QString& prefix, double amount) {
    return prefix + QString::number(std::lround(effectAmount(amount) * 100.0)) + QStringLiteral("%");
}

std::pair<int, int> bassEnergyRange(int count) {
    if (count <= 0) return {0, 0};
    // Rounds up so that even one sample is used; 64 samples give {0, 11}.
    return {0, std::clamp(int(std::ceil(0.16 * count)), 1, count)};
}

std::pair<int, int> crystalEnergyRange(int count) {
    if (count <= 0) return {0, 0};
    // Start stays below count, which leaves room for at least one sample and keeps the next
    // clamp's bounds in order. 64 samples give {49, 63}.
    const int start = std::clamp(int(std::floor(0.77 * count)), 0, count - 1);
    return {start, std::clamp(int(std::ceil(0.97 * count)), start + 1, count)};
}

double bassEnergy(const std::optional<QList<double>>& spectrum, double signalFlash) {
    const int n = spectrum ? int(spectrum->size()) : 0;
    // The larger value wins, so a flash shows even without a spectrum, though a flash level of 1
    // reaches only 0.7.
    return std::max(meanPower(spectrum, bassEnergyRange(n), 1.25), 0.7 * levelUnit(signalFlash));
}

double crystalEnergy(const std::optional<QList<double>>& spectrum, double crystalFlash) {
    const int n = spectrum ? int(spectrum->size()) : 0;
    return std::max(meanPower(spectrum, crystalEnergyRange(n), 1.35), 0.82 * levelUnit(crystalFlash));
}

}  // namespace torvelina::fluid_eq
