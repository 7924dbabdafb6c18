#pragma once
// The wideband compressor: threshold, ratio and the most reduction follow the amount (whether
// or not it is switched on); knee and times are fixed.

#include "app/features/eq/domain/effect_settings.h"

namespace torvelina::native_audio {

class WidebandCompressorProfile {
public:
    static WidebandCompressorSettings settingsFor(bool enabled, double amount);
    // Not finite gives 0.5; others are clamped to 0..1.
    static double normalizeAmount(double amount);
};

}  // namespace torvelina::native_audio
