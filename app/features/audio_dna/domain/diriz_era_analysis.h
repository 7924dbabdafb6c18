#pragma once
// Compares the two ears of a hearing test and recommends a stereo balance.

#include "app/features/audio_dna/domain/hearing_profile.h"

#include <QList>

#include <optional>

namespace torvelina::audio_dna {

struct DirizEraAnalysis {
    static constexpr double kMaximumBalanceDb = 4.0;
    // A smaller difference between the ears is within the test's own error.
    static constexpr double kSmallestDifferenceDb = 0.75;
    // Thresholds below this count as it (-40 dB): the quietest levels are not told apart.
    static constexpr double kQuietestThreshold = 0.01;

    // dB, positive towards the right: the difference of the ears' mean thresholds over
    // 250..8000 Hz, in 0.5 dB steps within -4..+4; 0.0 when either ear has none there.
    static double recommendedBalanceDb(const QList<FrequencyTestResult>& left,
                                       const QList<FrequencyTestResult>& right);
    // A difference between the ears as a balance: 0.0 below 0.75 dB, else within -4..+4 in 0.5 dB
    // steps, halves away from zero.
    static double balanceForDifferenceDb(double differenceDb);
    // The mean of 20 * log10(threshold) over the results at 250..8000 Hz; none without any.
    static std::optional<double> meanThresholdDb(const QList<FrequencyTestResult>& results);
};

}  // namespace torvelina::audio_dna
