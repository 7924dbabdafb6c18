#pragma once
// What the engine's state reply reads from the spectrum analyzer.

#include <array>
#include <cstdint>

namespace torvelina::engine {

struct SpectrumSnapshot {
    static constexpr std::size_t kBandCount = 192;
    std::array<double, kBandCount> bands{};
    std::int64_t windowCount = 0;
    std::int64_t droppedSampleCount = 0;
};

}  // namespace torvelina::engine
