#pragma once
// What the reverb stage decides from its inputs: the one-line hint and whether a stacked tile
// has room for its subtitle.

#include <optional>

namespace torvelina::smart_eq {

enum class ReverbHint { sampleRate, idle, working, off };

// The first that applies: a rate above 96 kHz, nothing playing, the reverb on, else off.
ReverbHint reverbHintFor(std::optional<int> sampleRateHz, bool hasTrack, bool reverbOn);

// Room for the subtitle under the title: height ≥ 1.3 × 14s + 1.2 × 9s × lines + 4, with s the
// text scale.
bool reverbTileShowsSubtitle(double tileHeight, double textScale, int subtitleLines);

// The strength as a whole percentage of the clamped value: "100%".
int reverbStrengthPercent(double strength);

}  // namespace torvelina::smart_eq
