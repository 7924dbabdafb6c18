/*
 * Condenses two ears' thresholds into one balance figure. Each ear's results are averaged in
 * decibels, the left mean is subtracted from the right one, and the difference is limited and
 * rounded. Nothing is kept between calls, so they need no order.
 */
#include "app/features/audio_dna/domain/diriz_era_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace torvelina::audio_dna {

namespace {

constexpr std::array<std::int64_t, 6> kBalanceFrequenciesHz{250, 500, 1000, 2000, 4000, 8000};

double linearToDb(double level) { return 20.0 * std::log10(level); }

}  // namespace

std::optional<double> DirizEraAnalysis::meanThresholdDb(const QList<FrequencyTestResult>& results) {
    double sum = 0.0;
    int count = 0;
    for (const FrequencyTestResult& r : results) {
        // A 125 or 12000 Hz result is skipped here and changes neither sum nor count.
        if (std::find(kBalanceFrequenciesHz.begin(), kBalanceFrequenciesHz.end(), r.hz) ==
            kBalanceFrequenciesHz.end())
            continue;
        // The floor keeps log10 away from zero: a threshold of 0 counts as 0.01, or -40 dB.
        sum += linearToDb(std::max(r.threshold, kQuietestThreshold));
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

double DirizEraAnalysis::recommendedBalanceDb(const QList<FrequencyTestResult>& left,
                                              const QList<FrequencyTestResult>& right) {
    const std::optional<double> a = meanThresholdDb(left);
    const std::optional<double> b = meanThresholdDb(right);
    if (!a || !b) return 0.0;
    // Means of -20 dB left and -17.4 dB right differ by 2.6, which doubles to 5.2, rounds to 5 and
    // gives 2.5 dB.
    return balanceForDifferenceDb(*b - *a);
}

double DirizEraAnalysis::balanceForDifferenceDb(double difference) {
    if (std::abs(difference) < kSmallestDifferenceDb) return 0.0;
    // std::round takes halves away from zero.
    return std::round(std::clamp(difference, -kMaximumBalanceDb, kMaximumBalanceDb) * 2.0) / 2.0;
}

}  // namespace torvelina::audio_dna
