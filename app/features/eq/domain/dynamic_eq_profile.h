#pragma once
// The dynamic EQ band: a 3.2 kHz cut whose depth and threshold offset follow the amount;
// everything else is fixed. The band always says enabled: whether the engine runs it is the
// engine's dynamic EQ switch.

#include "app/features/eq/domain/effect_settings.h"

namespace torvelina::native_audio {

class DynamicEqProfile {
public:
    static DynamicEqBandSettings settingsFor(double amount);
    // Not finite gives 0.5; others are clamped to 0..1.
    static double normalizeAmount(double amount);
};

}  // namespace torvelina::native_audio
