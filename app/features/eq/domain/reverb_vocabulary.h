#pragma once
// The reverb vocabulary every reverb control and the equalizer share: the rooms, the decay
// steps with the scale stored under "reverb_decay_scale", and the send-level curve.

#include <QString>

#include <array>

namespace torvelina {

// In this order; each room's id (its name) is what "reverb_preset" stores and the engine gets.
enum class ReverbPreset { room, hall, concert, stadium };
inline constexpr std::array<ReverbPreset, 4> kReverbPresets = {ReverbPreset::room, ReverbPreset::hall,
                                                               ReverbPreset::concert, ReverbPreset::stadium};
QString idOf(ReverbPreset preset);

enum class ReverbDecay { shortDecay, medium, longDecay, cathedral };
inline constexpr std::array<ReverbDecay, 4> kReverbDecays = {ReverbDecay::shortDecay, ReverbDecay::medium,
                                                             ReverbDecay::longDecay, ReverbDecay::cathedral};
// The decay multiplier: short 1.0, medium 1.5, long 2.0, cathedral 3.0.
double scaleOf(ReverbDecay decay);
// The approximate decay time the studio shows, in seconds.
double approxSecondsOf(ReverbDecay decay);
// The first step whose scale lies within 0.01 of `scale`; medium when none does.
ReverbDecay reverbDecayFromScale(double scale);

// The strength a reverb starts with when none is stored: one value for every reader of
// "reverb_intensity", so the equalizer and the studio never disagree about a fresh setting.
inline constexpr double kDefaultReverbStrength = 0.55;

// clamp(x, 0, 1) raised to the power 0.62.
double reverbSendLevel(double x);

}  // namespace torvelina
