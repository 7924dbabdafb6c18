#pragma once
// How much animation an equalizer screen shows: everything, a reduced set, or none. The desktop
// and the EQ studio each keep their own value; both store the mode's index.

#include <cstdint>
#include <optional>

namespace torvelina {

enum class EqVisualMode { full = 0, eco = 1, off = 2 };

inline constexpr int kEqVisualModeCount = 3;

inline constexpr int eqVisualModeIndex(EqVisualMode mode) { return static_cast<int>(mode); }

// A stored index; anything outside 0..2 (or nothing) is `full`.
inline constexpr EqVisualMode eqVisualModeFromIndex(std::optional<std::int64_t> index) {
    if (!index || *index < 0 || *index >= kEqVisualModeCount) return EqVisualMode::full;
    return static_cast<EqVisualMode>(*index);
}

// full -> eco -> off -> full.
inline constexpr EqVisualMode nextEqVisualMode(EqVisualMode mode) {
    return static_cast<EqVisualMode>((eqVisualModeIndex(mode) + 1) % kEqVisualModeCount);
}

}  // namespace torvelina
