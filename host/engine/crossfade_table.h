#pragma once
// The raised-cosine fade-in curve of a graph swap: 3072 entries from 0 to exactly 1.

#include <array>
#include <cstdint>

namespace torvelina::engine {

inline constexpr std::uint32_t kCrossfadeFrames = 3072;

using CrossfadeTable = std::array<float, kCrossfadeFrames>;

const CrossfadeTable& crossfadeTable();

}  // namespace torvelina::engine
