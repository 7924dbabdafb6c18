/*
 * Translates a reverb choice into the numbers of ReverbSettings. The room fixes size, damping and
 * width, the decay step gives a multiplier, and the amount drives the wet level, from which the
 * headroom follows. Room and decay are filled in even when the reverb is off; wet and headroom
 * then stay 0.
 */
#include "app/features/eq/domain/reverb_profile.h"

#include "app/features/eq/domain/crystal_flow_visual_state.h"

#include <algorithm>
#include <cmath>

namespace torvelina::native_audio {

namespace {

constexpr double kMaximumWet = 0.9;
constexpr double kHeadroomDbAtFullWet = 8.0;

struct Room {
    double roomSize, damping, width;
};

Room roomOf(ReverbPreset preset) {
    switch (preset) {
        case ReverbPreset::room:
            return {0.7, 0.55, 0.75};
        case ReverbPreset::hall:
            return {0.87, 0.38, 0.9};
        case ReverbPreset::concert:
            return {0.93, 0.28, 1.0};
        case ReverbPreset::stadium:
            return {0.965, 0.18, 1.0};
    }
    // Reached only by a value outside the enumeration, which gets the hall's numbers.
    return {0.87, 0.38, 0.9};
}

}  // namespace

double ReverbProfile::wetForAmount(double amount) {
    // At amount 0.5 the send level is about 0.65 and the wet level about 0.59. At 1 the product is
    // 0.903, so the cap of 0.9 takes effect.
    return std::clamp(reverbSendLevel(CrystalFlowVisualState::unit(amount)) * 0.42 * 2.15, 0.0, kMaximumWet);
}

ReverbPreset ReverbProfile::presetFromId(const std::optional<QString>& id) {
    if (id)
        for (const ReverbPreset preset : kReverbPresets)
            if (idOf(preset) == *id) return preset;
    return ReverbPreset::hall;
}

ReverbSettings ReverbProfile::settingsFor(bool enabled, ReverbPreset preset, double amount,
                                          ReverbDecay decay) {
    ReverbSettings settings;
    settings.enabled = enabled;
    settings.amount = CrystalFlowVisualState::unit(amount);
    settings.preset = preset;
    const Room room = roomOf(preset);
    settings.roomSize = room.roomSize;
    settings.damping = room.damping;
    settings.width = room.width;
    const double scale = scaleOf(decay);
    settings.decayScale = std::isfinite(scale) ? std::clamp(scale, 0.5, 4.0) : 1.0;
    settings.wet = 0.0;
    settings.headroomDb = 0.0;
    if (enabled && settings.amount > kSilentEffectAmount) {
        settings.wet = wetForAmount(settings.amount);
        // The headroom follows the wet level, not the amount: amount 0.5 gives about 0.59 / 0.9 of
        // 8 dB, roughly 5.2 dB.
        settings.headroomDb = kHeadroomDbAtFullWet * std::clamp(settings.wet / wetForAmount(1.0), 0.0, 1.0);
    }
    return settings;
}

}  // namespace torvelina::native_audio
