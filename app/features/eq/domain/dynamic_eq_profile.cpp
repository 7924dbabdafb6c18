/*
 * Turns one amount into a full set of band settings: the amount is normalized first, then scales
 * the cut up and the threshold offset down.
 */
#include "app/features/eq/domain/dynamic_eq_profile.h"

#include <algorithm>
#include <cmath>

namespace torvelina::native_audio {

double DynamicEqProfile::normalizeAmount(double amount) {
    // The finite test comes first because clamp would let NaN through; infinity also gives 0.5,
    // not 1.
    return std::isfinite(amount) ? std::clamp(amount, 0.0, 1.0) : 0.5;
}

DynamicEqBandSettings DynamicEqProfile::settingsFor(double amount) {
    const double a = normalizeAmount(amount);
    DynamicEqBandSettings s;
    s.enabled = true;
    s.frequencyHz = 3200.0;
    s.quality = 1.4;
    s.detectorQuality = 1.4;
    s.maximumCutDb = 4.0 * a;
    s.thresholdMode = DynamicEqThresholdMode::adaptive;
    s.fixedThresholdDb = -24.0;
    // Amount 0 gives offset 9 and no cut, 0.5 gives 6 and 2 dB, 1 gives 3 and 4 dB.
    s.adaptiveOffsetDb = 9.0 - 6.0 * a;
    s.ratio = 4.0;
    s.kneeDb = 6.0;
    s.detectorAttackMs = 10.0;
    s.detectorReleaseMs = 80.0;
    s.gainAttackMs = 20.0;
    s.gainReleaseMs = 180.0;
    s.learningMs = 750.0;
    s.baselineTrackingMs = 5000.0;
    return s;
}

}  // namespace torvelina::native_audio
