#pragma once
// The preference curves of a hearing profile: one per ear from its thresholds, and the two ears'
// curves merged into one set of band gains.

#include "app/features/audio_dna/domain/hearing_profile.h"

#include <QList>

#include <map>

namespace torvelina::audio_dna {

struct DirizEraCalibration {
    static constexpr double kMaximumGainDb = 3.0;
    // dB per unit of linear threshold above the ear's mean.
    static constexpr double kThresholdToDb = 8.0;
    // Gentler correction outside the test's own frequencies.
    static constexpr double kOuterBandFactor = 0.7;

    // Per frequency, ascending: the threshold's distance from the ear's mean threshold, within
    // -3..+3 dB, smoothed 1-2-1 with its neighbours. Empty for no results.
    static std::map<int, double> buildPreferenceCurve(const QList<FrequencyTestResult>& results);
    // Per frequency the mean of the two ears (a side without that frequency takes the other's
    // value), kept within -3..+3 dB.
    static std::map<int, double> combineEarCurves(const std::map<int, double>& leftDb,
                                                  const std::map<int, double>& rightDb);
};

}  // namespace torvelina::audio_dna
