#pragma once
// Bass enhancement (shown as ZIDIZOV): four peaks whose gains grow with the amount.

#include "app/features/windows/audio/windows_effect_settings.h"

namespace torvelina::native_audio {

class WindowsBassProfile {
public:
    static WindowsBassSettings settingsFor(bool enabled, double amount, double sampleRateHz);
    static double responseDbAt(double amount, double frequencyHz);
};

}  // namespace torvelina::native_audio
