/*
 * Checks the in-place complex transform against known results, first a four-point case worked by
 * hand, then random input of several power-of-two sizes compared with the Fourier sum evaluated
 * directly. Both tests pass separate real and imaginary arrays that forward overwrites with the
 * spectrum.
 */
#include "host/engine/analysis/radix2_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace torvelina::engine {
namespace {

// Fixes the sign and the scale. Bin 1 is 1 - 2i - 3 + 4i = -2 + 2i; the opposite sign of the
// exponent would swap bins 1 and 3, and a scaled transform would not give the plain sum 10 in bin
// 0.
TEST(SpectrumFftTest, FourPointsExactly) {
    Radix2Fft fft(4);
    double re[] = {1.0, 2.0, 3.0, 4.0};
    double im[] = {0.0, 0.0, 0.0, 0.0};
    fft.forward(re, im);
    // X = {10, -2 + 2i, -2, -2 - 2i}
    const double expectedRe[] = {10.0, -2.0, -2.0, -2.0};
    const double expectedIm[] = {0.0, 2.0, 0.0, -2.0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(re[k], expectedRe[k]) << k;
        EXPECT_DOUBLE_EQ(im[k], expectedIm[k]) << k;
    }
}

TEST(SpectrumFftTest, MatchesTheDefiningSumForSeveralSizes) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (const std::size_t n : {8u, 16u, 64u, 512u, 4096u}) {
        std::vector<double> re(n);
        std::vector<double> im(n);
        for (std::size_t i = 0; i < n; ++i) {
            re[i] = uniform(random);
            im[i] = uniform(random);
        }
        const std::vector<double> inRe = re;
        const std::vector<double> inIm = im;
        Radix2Fft(n).forward(re.data(), im.data());

        double worst = 0.0;
        // The direct sum costs n steps per bin, so large sizes are sampled. The odd stride reaches
        // both even and odd bins; at 4096 points it tests 111 of them.
        for (std::size_t k = 0; k < n; k += (n > 64 ? 37 : 1)) {
            std::complex<double> sum;
            for (std::size_t t = 0; t < n; ++t) {
                // Reducing k * t modulo n keeps the angle within one turn, where rounding is
                // smallest, and leaves the value of the exponential unchanged.
                const double angle =
                    -2.0 * std::numbers::pi * static_cast<double>((k * t) % n) / static_cast<double>(n);
                sum += std::complex<double>(inRe[t], inIm[t]) * std::polar(1.0, angle);
            }
            worst = std::max(worst, std::abs(sum - std::complex<double>(re[k], im[k])));
        }
        EXPECT_LT(worst, 1e-9 * static_cast<double>(n)) << n << " points";
    }
}

}  // namespace
}  // namespace torvelina::engine
