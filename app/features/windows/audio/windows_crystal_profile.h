#pragma once
// Treble enhancement (shown as VIZADIV): a low-mid dip, a presence lift and a high shelf that
// grow with the amount.

#include "app/features/windows/audio/windows_effect_settings.h"

namespace torvelina::native_audio {

class WindowsCrystalProfile {
public:
    static WindowsCrystalSettings settingsFor(bool enabled, double amount, double sampleRateHz);
    static double responseDbAt(double amount, double frequencyHz);
};

}  // namespace torvelina::native_audio
