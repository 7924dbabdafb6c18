/*
 * Checks the transform that takes two real channels at once and returns their summed power per
 * bin. A small case has a result known in closed form; larger ones are compared with a reference
 * that runs the complex FFT on one channel at a time. Input is windowed in both, and the output
 * covers bins 0 to n / 2.
 */
#include "host/engine/analysis/stereo_real_fft.h"

#include "host/engine/analysis/radix2_fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace torvelina::engine {
namespace {

TEST(StereoRealFftTest, EightPointsExactly) {
    // Left: an impulse, flat at 1 in every bin. Right: a constant, 8 in bin 0 and 0 elsewhere.
    StereoRealFft fft(8);
    const std::vector<double> window(8, 1.0);
    const std::vector<double> left{1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const std::vector<double> right(8, 1.0);
    // Eight points give five bins. Power is never negative, so a bin left unwritten would still
    // hold -1 and fail.
    std::vector<double> power(5, -1.0);
    fft.powerSpectrum(window.data(), left.data(), right.data(), 0.5, power.data());
    // The scale of 0.5 applies to the sum of both channels' squared magnitudes: 0.5 * (1 + 64) =
    // 32.5. In the other bins the constant contributes nothing, which leaves 0.5 * 1.
    EXPECT_DOUBLE_EQ(power[0], 0.5 * (1.0 + 64.0));
    for (std::size_t k = 1; k <= 4; ++k) {
        EXPECT_NEAR(power[k], 0.5, 1e-15) << k;
    }
}

// Each channel transformed alone as a complex sequence with zero imaginary part.
std::vector<double> referencePower(const std::vector<double>& window, const std::vector<double>& left,
                                   const std::vector<double>& right) {
    const std::size_t n = window.size();
    std::vector<double> power(n / 2 + 1, 0.0);
    for (const std::vector<double>* channel : {&left, &right}) {
        std::vector<double> re(n);
        std::vector<double> im(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) re[i] = window[i] * (*channel)[i];
        Radix2Fft(n).forward(re.data(), im.data());
        // The loop adds to what the first channel left, so the result is the unscaled sum over
        // both. It matches powerSpectrum called with a scale of 1.
        for (std::size_t k = 0; k <= n / 2; ++k) power[k] += re[k] * re[k] + im[k] * im[k];
    }
    return power;
}

TEST(StereoRealFftTest, MatchesEachChannelTransformedAloneWithinRounding) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (const std::size_t n : {16u, 64u, 512u, 4096u}) {
        std::vector<double> window(n);
        std::vector<double> left(n);
        std::vector<double> right(n);
        for (std::size_t i = 0; i < n; ++i) {
            // A Hann window that reaches zero at both ends, as the division by n - 1 shows.
            window[i] = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * static_cast<double>(i) /
                                             static_cast<double>(n - 1));
            // A loud tone over quiet noise, so that weak bins are checked against a strong one.
            left[i] = 0.9 * std::sin(0.3 * static_cast<double>(i)) + 1e-4 * uniform(random);
            // The right channel is some 900 times weaker than the left tone, so the two differ
            // greatly in level, and an error in telling them apart would show in the summed power.
            right[i] = 1e-3 * uniform(random);
        }
        const auto expected = referencePower(window, left, right);
        std::vector<double> power(n / 2 + 1);
        StereoRealFft fft(n);
        fft.powerSpectrum(window.data(), left.data(), right.data(), 1.0, power.data());
        const double loudest = *std::max_element(expected.begin(), expected.end());
        for (std::size_t k = 0; k <= n / 2; ++k) {
            // The first term allows for rounding error that the strongest bin spreads over the
            // spectrum, which can exceed a weak bin's own relative error. The second is a relative
            // bound that matters for the strong bins.
            EXPECT_NEAR(power[k], expected[k], 1e-13 * loudest + 1e-9 * expected[k])
                << n << " points, bin " << k;
        }
    }
}

}  // namespace
}  // namespace torvelina::engine
