#pragma once
// A fixed, music-like stereo signal and a bit-exact fingerprint of a node's output, for tests that
// pin a node's samples to the bit: noise, a rising tone, a loud burst, non-finite samples and a
// long fade into silence, fed in odd block sizes. A rewrite for speed must reproduce every
// recorded fingerprint.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace torvelina::dsp::testing {

inline std::vector<float> recordingInput(double rateHz) {
    const auto frames = static_cast<std::size_t>(2.5 * rateHz);
    std::vector<float> block(2 * frames, 0.0f);
    std::uint32_t state = 12345u;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<double>(state >> 8) / 8388608.0 - 1.0);
    };
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rateHz;
        const double fade = t < 1.5 ? 1.0 : std::exp(-(t - 1.5) * 40.0);
        const double tone = std::sin(2.0 * 3.141592653589793 * (200.0 + 400.0 * t) * t);
        const double burst = t > 0.4 && t < 0.45 ? 6.0 : 1.0;
        block[2 * f] = static_cast<float>(fade * burst * (0.3 * noise() + 0.4 * tone));
        block[2 * f + 1] = static_cast<float>(fade * burst * (0.3 * noise() - 0.2 * tone));
    }
    block[2 * 1000] = std::numeric_limits<float>::quiet_NaN();
    block[2 * 1001 + 1] = std::numeric_limits<float>::infinity();
    block[2 * 1002] = -std::numeric_limits<float>::infinity();
    return block;
}

// FNV-1a over the bits of every sample.
inline std::uint64_t fingerprintOf(const std::vector<float>& block) {
    std::uint64_t hash = 14695981039346656037ull;
    for (float x : block) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((bits >> shift) & 0xffu)) * 1099511628211ull;
        }
    }
    return hash;
}

// Runs `process(block, frames)` over the whole signal in blocks of 1, 200, 399, ... frames.
template <class Process>
void processInOddBlocks(std::vector<float>& block, Process&& process) {
    const std::size_t frames = block.size() / 2;
    for (std::size_t done = 0, step = 1; done < frames; step = step % 997 + 199) {
        const std::size_t count = std::min(step, frames - done);
        process(block.data() + 2 * done, count);
        done += count;
    }
}

}  // namespace torvelina::dsp::testing
