#pragma once
// Generated stereo test signals and level measurements for the DSP tests.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <vector>

namespace torvelina::dsp::testing {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
// The rate most node tests run at.
inline constexpr double rateHz = 48000.0;

// Interleaved stereo sine. With `quadrature` the right channel is the cosine, so the mean of
// (left² + right²) / 2 is the same on every frame: a detector sees a perfectly steady power.
inline std::vector<float> stereoSine(double frequencyHz, double sampleRateHz, std::size_t frames,
                                     double amplitude, bool quadrature = false) {
    std::vector<float> block(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequencyHz * static_cast<double>(i) / sampleRateHz;
        block[2 * i] = static_cast<float>(amplitude * std::sin(phase));
        block[2 * i + 1] = static_cast<float>(amplitude * (quadrature ? std::cos(phase) : std::sin(phase)));
    }
    return block;
}

// RMS level in dB of one channel (0 left, 1 right) over frames [fromFrame, end).
inline double rmsDb(const std::vector<float>& block, std::size_t channel, std::size_t fromFrame) {
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = fromFrame; 2 * i + channel < block.size(); ++i) {
        const double x = block[2 * i + channel];
        sum += x * x;
        ++count;
    }
    return 10.0 * std::log10(sum / static_cast<double>(count));
}

inline double peakOf(const std::vector<float>& block) {
    double peak = 0.0;
    for (float x : block) {
        peak = std::max(peak, static_cast<double>(std::abs(x)));
    }
    return peak;
}

}  // namespace torvelina::dsp::testing
