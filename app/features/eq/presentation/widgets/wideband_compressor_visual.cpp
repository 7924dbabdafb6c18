/*
 * Turns the compressor's raw readings into the bounded numbers its drawing uses. Both gains are
 * first held between minus the reduction range and 0 dB; depth and pull are then worked out from
 * the held values, so the gains must be set before them.
 */
#include "app/features/eq/presentation/widgets/wideband_compressor_visual.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

double compressorUnit(double x) { return std::clamp(x, 0.0, 1.0); }
double finiteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

WidebandCompressorVisualState widebandCompressorVisualState(bool active, double appliedGainDb,
                                                            double detectorLevelDb, double maximumReductionDb,
                                                            double requestedGainDb, double thresholdDb) {
    // The sign is dropped, so -8 and 8 give the same range, and anything beyond 12 dB counts as
    // 12.
    const double r = std::isfinite(maximumReductionDb) ? std::clamp(std::abs(maximumReductionDb), 0.0, 12.0) : 0.0;
    if (!active || !(r > 0)) return kIdleCompressorVisual;
    WidebandCompressorVisualState s;
    s.targetGainDb = std::clamp(finiteOrZero(requestedGainDb), -r, 0.0);
    s.appliedGainDb = std::clamp(finiteOrZero(appliedGainDb), -r, 0.0);
    s.drive = std::isfinite(detectorLevelDb) && std::isfinite(thresholdDb)
                  ? compressorUnit((detectorLevelDb - thresholdDb + 9.0) / 18.0)
                  : 0.0;
    s.depth = compressorUnit(std::abs(s.appliedGainDb) / r);
    // A lag of 2.5 dB or more gives the full 1. The exponent below 1 lifts small lags so that they
    // stay visible: 0.5 dB gives 0.2, drawn as about 0.31.
    s.pull = std::pow(compressorUnit(std::max(s.appliedGainDb - s.targetGainDb, 0.0) / 2.5), 0.72);
    return s;
}

}  // namespace torvelina
