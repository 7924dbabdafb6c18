#include "app/features/windows/audio/windows_wideband_compressor_profile.h"

#include "app/features/windows/audio/windows_dynamic_eq_profile.h"

namespace torvelina::native_audio {

double WindowsWidebandCompressorProfile::normalizeAmount(double amount) {
    return WindowsDynamicEqProfile::normalizeAmount(amount);  // one rule for both
}

WidebandCompressorSettings WindowsWidebandCompressorProfile::settingsFor(bool enabled, double amount) {
    const double a = normalizeAmount(amount);
    return {enabled, -14.0 - 6.0 * a, 1.0 + a, 8.0, 60.0, 300.0, 6.0 * a};
}

}  // namespace torvelina::native_audio
