#include "host/engine/analysis/stereo_real_fft.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace torvelina::engine {

using dsp::DoublePair;

StereoRealFft::StereoRealFft(std::size_t sizePoints)
    : size_(sizePoints),
      half_(sizePoints / 2),
      splitRe_(sizePoints / 2 + 1),
      splitIm_(sizePoints / 2 + 1),
      re_(sizePoints / 2),
      im_(sizePoints / 2) {
    assert(sizePoints >= 8 && (sizePoints & (sizePoints - 1)) == 0);
    for (std::size_t k = 0; k <= size_ / 2; ++k) {
        const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size_);
        splitRe_[k] = std::cos(angle);
        splitIm_[k] = std::sin(angle);
    }
}

void StereoRealFft::powerSpectrum(const double* window, const double* left, const double* right, double scale,
                                  double* power) noexcept {
    const std::size_t m = size_ / 2;
    DoublePair* re = re_.data();
    DoublePair* im = im_.data();
    // z[n] = x[2n] + i x[2n + 1], stored where the transform expects it. Bit reversal is its own
    // inverse: filling the arrays in order and gathering the inputs keeps the stores sequential
    // (scattered stores of 16 bytes across 32 KB thrash the first-level cache).
    for (std::size_t at = 0; at < m; ++at) {
        const std::size_t even = 2 * half_.bitReversed(at);
        re[at] = DoublePair{left[even], right[even]} * window[even];
        im[at] = DoublePair{left[even + 1], right[even + 1]} * window[even + 1];
    }
    half_.forwardFromBitReversed(re, im);

    // With Z the transform of z: X[k] = E[k] + W^k O[k] with W = e^(-2 pi i / size),
    // E[k] = (Z[k] + conj Z[m - k]) / 2 and O[k] = (Z[k] - conj Z[m - k]) / 2i, Z[m] being Z[0].
    // Since E[m - k] = conj E[k], O[m - k] = conj O[k] and W^(m - k) = -conj W^k, the mirrored bin
    // is X[m - k] = conj(E[k] - W^k O[k]): one pass over k < m/2 gives both bins.
    const DoublePair halfLanes = dsp::splat(0.5);
    const auto powerOfLanes = [scale](DoublePair xr, DoublePair xi) {
        const DoublePair p = xr * xr + xi * xi;
        return scale * (p[0] + p[1]);
    };
    for (std::size_t k = 1; k <= m / 2; ++k) {
        const DoublePair a = re[k];
        const DoublePair b = im[k];
        const DoublePair c = re[m - k];
        const DoublePair d = im[m - k];
        const DoublePair evenRe = (a + c) * halfLanes;
        const DoublePair evenIm = (b - d) * halfLanes;
        const DoublePair oddRe = (b + d) * halfLanes;
        const DoublePair oddIm = (c - a) * halfLanes;
        const double wr = splitRe_[k];
        const double wi = splitIm_[k];
        const DoublePair tr = oddRe * wr - oddIm * wi;
        const DoublePair ti = oddIm * wr + oddRe * wi;
        power[k] = powerOfLanes(evenRe + tr, evenIm + ti);
        power[m - k] = powerOfLanes(evenRe - tr, evenIm - ti);
    }
    // Bins 0 and m are the sum and the difference of the even and odd sample sums.
    power[0] = powerOfLanes(re[0] + im[0], DoublePair{});
    power[m] = powerOfLanes(re[0] - im[0], DoublePair{});
}

}  // namespace torvelina::engine
