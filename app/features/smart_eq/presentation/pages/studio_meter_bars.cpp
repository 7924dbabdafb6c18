/*
 * Maps a level reading to rail heights and lets the shown bars sink towards them, borrowing the
 * spectrum's fall rule so both displays move alike.
 */
#include "app/features/smart_eq/presentation/pages/studio_meter_bars.h"

#include "app/features/smart_eq/presentation/pages/studio_envelope_ticker.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

MeterBars meterBarsOf(const std::optional<DspTelemetryFrame>& reading, double volume) {
    if (!reading) return {};
    // A volume that is not finite counts as silence. An RMS of 0.1 sits at 0.667 on the rail, so
    // half volume shows it at 0.333.
    const double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    return {.leftLevel = levelToRail(reading->rmsL) * v,
            .rightLevel = levelToRail(reading->rmsR) * v,
            .leftPeak = levelToRail(reading->peakL) * v,
            .rightPeak = levelToRail(reading->peakR) * v};
}

MeterBars fallingMeterBars(const MeterBars& previous, const MeterBars& target, double dtSeconds) {
    const QList<double> bars = fallingSpectrum(
        {previous.leftLevel, previous.rightLevel, previous.leftPeak, previous.rightPeak},
        {target.leftLevel, target.rightLevel, target.leftPeak, target.rightPeak}, dtSeconds);
    // The order must match the two lists above, since the bars are told apart by index alone.
    return {.leftLevel = bars[0], .rightLevel = bars[1], .leftPeak = bars[2], .rightPeak = bars[3]};
}

}  // namespace torvelina::smart_eq
