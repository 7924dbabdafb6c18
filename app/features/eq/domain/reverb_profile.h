#pragma once
// Reverb: the room's size, damping and width, the wet level that grows with the amount, the
// decay multiplier, and the headroom the reverb may add at peaks.

#include "app/features/eq/domain/effect_settings.h"

#include <optional>

namespace torvelina::native_audio {

class ReverbProfile {
public:
    static ReverbSettings settingsFor(bool enabled, ReverbPreset preset, double amount,
                                      ReverbDecay decay = ReverbDecay::medium);
    // The engine's wet level, 0..0.9.
    static double wetForAmount(double amount);
    // The room whose id is the text; hall for any other text or none.
    static ReverbPreset presetFromId(const std::optional<QString>& id);
};

}  // namespace torvelina::native_audio
