#pragma once
// A known, never-zero sequence for the shared outputs' tests: frame n carries k/1000 on the left
// and -k/1000 on the right for k = n mod 1000 + 1, except that every thousandth frame carries
// 1.5 / -1.5, which the output must clip to full scale.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvelina::engine::testing {

inline float countingValue(std::uint64_t frame) {
    const std::uint64_t k = frame % 1000;
    return k == 999 ? 1.5f : static_cast<float>(k + 1) / 1000.0f;
}

// Writes `count` frames of the sequence from frame `first`.
inline void writeCountingFrames(float* out, std::uint32_t count, std::uint64_t first) noexcept {
    for (std::uint32_t i = 0; i < count; ++i) {
        const float value = countingValue(first + i);
        out[2 * i] = value;
        out[2 * i + 1] = -value;
    }
}

// The captured samples hold the clipped sequence, unbroken for `frames` frames, after any
// silence the device primed itself with.
inline void expectClippedCountingSequence(const std::vector<float>& samples, std::size_t frames) {
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f) ++first;
    ASSERT_EQ(first % 2, 0u);
    ASSERT_GT(samples.size(), first + 2 * frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const float expected = frame % 1000 == 999 ? 1.0f : countingValue(frame);
        ASSERT_EQ(samples[first + 2 * frame], expected) << frame;
        ASSERT_EQ(samples[first + 2 * frame + 1], -expected) << frame;
    }
}

}  // namespace torvelina::engine::testing
