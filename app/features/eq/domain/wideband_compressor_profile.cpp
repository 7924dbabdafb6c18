/*
 * Computes the compressor's settings from one amount, normalized by the dynamic equalizer's rule.
 */
#include "app/features/eq/domain/wideband_compressor_profile.h"

#include "app/features/eq/domain/dynamic_eq_profile.h"

namespace torvelina::native_audio {

double WidebandCompressorProfile::normalizeAmount(double amount) {
    return DynamicEqProfile::normalizeAmount(amount);  // one rule for both
}

WidebandCompressorSettings WidebandCompressorProfile::settingsFor(bool enabled, double amount) {
    const double a = normalizeAmount(amount);
    // Amount 0.5 gives threshold -17, ratio 1.5 and reduction 3; amount 0 gives ratio 1.
    return {enabled, -14.0 - 6.0 * a, 1.0 + a, 8.0, 60.0, 300.0, 6.0 * a};
}

}  // namespace torvelina::native_audio
