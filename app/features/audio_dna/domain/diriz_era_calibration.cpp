#include "app/features/audio_dna/domain/diriz_era_calibration.h"

#include <algorithm>

namespace torvelina::audio_dna {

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
    for (const auto& [frequency, right] : rightDb)
        if (!leftDb.contains(frequency)) put(frequency, right);
    return combined;
}

}  // namespace torvelina::audio_dna
