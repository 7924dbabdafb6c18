#pragma once
// Turns the two ears' preference curves of a hearing profile into one set of band gains.

#include <map>

namespace torvelina::audio_dna {

struct DirizEraCalibration {
    static constexpr double kMaximumGainDb = 3.0;
    // Per frequency the mean of the two ears (a side without that frequency takes the other's
    // value), kept within -3..+3 dB.
    static std::map<int, double> combineEarCurves(const std::map<int, double>& leftDb,
                                                  const std::map<int, double>& rightDb);
};

}  // namespace torvelina::audio_dna
