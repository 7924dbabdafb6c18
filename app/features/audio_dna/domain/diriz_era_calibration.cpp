/*
 * Derives band gains from hearing thresholds in two independent steps. The first turns one ear's
 * results into a curve around that ear's own mean and smooths it; the second merges two such
 * curves by frequency. Both return new maps and keep no state.
 */
#include "app/features/audio_dna/domain/diriz_era_calibration.h"

#include <algorithm>
#include <vector>

namespace torvelina::audio_dna {

std::map<int, double> DirizEraCalibration::buildPreferenceCurve(const QList<FrequencyTestResult>& results) {
    std::map<int, double> curve;
    if (results.isEmpty()) return curve;
    QList<FrequencyTestResult> sorted = results;
    // The smoothing below treats adjacent entries as neighbouring frequencies, so the order
    // matters. Being stable, the sort also keeps equal frequencies in input order, and the last of
    // them ends up in the map.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FrequencyTestResult& a, const FrequencyTestResult& b) { return a.hz < b.hz; });
    double sum = 0.0;
    for (const FrequencyTestResult& r : sorted) sum += r.threshold;
    const double mean = sum / double(sorted.size());
    std::vector<double> raw;
    raw.reserve(std::size_t(sorted.size()));
    for (const FrequencyTestResult& r : sorted) {
        // With a mean of 0.3, a threshold of 0.5 gives 0.2 * 8 = 1.6 dB; a higher threshold means
        // more gain.
        double gain = std::clamp((r.threshold - mean) * kThresholdToDb, -kMaximumGainDb, kMaximumGainDb);
        // Exactly 100 and 12000 Hz keep their full gain.
        if (r.hz < 100 || r.hz > 12000) gain *= kOuterBandFactor;
        raw.push_back(gain);
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // The divisor counts only neighbours that exist. Raw gains 0, 3, 0 become 1, 1.5, 1: the
        // middle is 6 / 4, each end 3 / 3. A single result keeps its raw gain.
        double weighted = 2.0 * raw[i];
        double weight = 2.0;
        if (i > 0) {
            weighted += raw[i - 1];
            weight = 3.0;
        }
        if (i + 1 < raw.size()) {
            weighted += raw[i + 1];
            weight += 1.0;
        }
        curve[int(sorted[qsizetype(i)].hz)] = std::clamp(weighted / weight, -kMaximumGainDb, kMaximumGainDb);
    }
    return curve;
}

std::map<int, double> DirizEraCalibration::combineEarCurves(const std::map<int, double>& leftDb,
                                                            const std::map<int, double>& rightDb) {
    std::map<int, double> combined;
    auto put = [&combined](int frequency, double gainDb) {
        combined[frequency] = std::clamp(gainDb, -kMaximumGainDb, kMaximumGainDb);
    };
    for (const auto& [frequency, left] : leftDb) {
        const auto right = rightDb.find(frequency);
        put(frequency, right == rightDb.end() ? left : (left + right->second) / 2.0);
    }
    // The first loop covered all frequencies of the left ear, so only those found on the right
    // alone remain.
    for (const auto& [frequency, right] : rightDb)
        if (!leftDb.contains(frequency)) put(frequency, right);
    return combined;
}

}  // namespace torvelina::audio_dna
