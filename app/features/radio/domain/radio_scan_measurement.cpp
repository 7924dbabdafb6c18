#include "app/features/radio/domain/radio_scan_measurement.h"

#include <algorithm>

namespace torvelina::radio {

std::optional<std::int64_t> RadioScanMeasurement::timeToSoundMs() const {
    if (!responded || !ttfbMs) return std::nullopt;
    return *ttfbMs + std::max<std::int64_t>(0, kStartReserveMs - burstMs.value_or(0));
}

std::int64_t RadioScanMeasurement::audibleGapMs() const {
    if (!qualityChecked || maxGapMs <= 0) return 0;
    return maxGapMs > kStartReserveMs + burstMs.value_or(0) ? maxGapMs : 0;
}

std::optional<std::int64_t> RadioScanMeasurement::rankMs() const {
    const auto sound = timeToSoundMs();
    if (!sound) return std::nullopt;
    return *sound + audibleGapMs();
}

}  // namespace torvelina::radio
