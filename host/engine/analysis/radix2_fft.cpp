#include "host/engine/analysis/radix2_fft.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

namespace torvelina::engine {

Radix2Fft::Radix2Fft(std::size_t sizePoints) : size_(sizePoints) {
    assert(sizePoints >= 4 && (sizePoints & (sizePoints - 1)) == 0);
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < size_) ++bits;
    for (std::size_t i = 0; i < size_; ++i) {
        std::size_t j = 0;
        for (unsigned b = 0; b < bits; ++b) j |= ((i >> b) & 1u) << (bits - 1 - b);
        if (i < j) {
            swapPairs_.push_back(static_cast<std::uint32_t>(i));
            swapPairs_.push_back(static_cast<std::uint32_t>(j));
        }
    }
    // Pass with half-length h keeps its h twiddles at offset h - 4 (4 + 8 + ... + h/2 = h - 4).
    twiddleRe_.resize(size_ >= 8 ? size_ - 4 : 0);
    twiddleIm_.resize(twiddleRe_.size());
    for (std::size_t half = 4; half < size_; half *= 2) {
        for (std::size_t j = 0; j < half; ++j) {
            const double angle = -std::numbers::pi * static_cast<double>(j) / static_cast<double>(half);
            twiddleRe_[half - 4 + j] = std::cos(angle);
            twiddleIm_[half - 4 + j] = std::sin(angle);
        }
    }
}

void Radix2Fft::forward(double* re, double* im) const noexcept {
    for (std::size_t p = 0; p < swapPairs_.size(); p += 2) {
        std::swap(re[swapPairs_[p]], re[swapPairs_[p + 1]]);
        std::swap(im[swapPairs_[p]], im[swapPairs_[p + 1]]);
    }
    // Passes of length 2 and 4 together: their twiddles are 1 and -i.
    for (std::size_t s = 0; s < size_; s += 4) {
        const double r0 = re[s] + re[s + 1], i0 = im[s] + im[s + 1];
        const double r1 = re[s] - re[s + 1], i1 = im[s] - im[s + 1];
        const double r2 = re[s + 2] + re[s + 3], i2 = im[s + 2] + im[s + 3];
        const double r3 = re[s + 2] - re[s + 3], i3 = im[s + 2] - im[s + 3];
        re[s] = r0 + r2;
        im[s] = i0 + i2;
        re[s + 2] = r0 - r2;
        im[s + 2] = i0 - i2;
        // (r3 + i i3) * (-i) = i3 - i r3
        re[s + 1] = r1 + i3;
        im[s + 1] = i1 - r3;
        re[s + 3] = r1 - i3;
        im[s + 3] = i1 + r3;
    }
    for (std::size_t half = 4; half < size_; half *= 2) {
        const double* __restrict wr = twiddleRe_.data() + (half - 4);
        const double* __restrict wi = twiddleIm_.data() + (half - 4);
        for (std::size_t s = 0; s < size_; s += 2 * half) {
            double* __restrict ar = re + s;
            double* __restrict ai = im + s;
            double* __restrict br = re + s + half;
            double* __restrict bi = im + s + half;
            for (std::size_t j = 0; j < half; ++j) {
                const double tr = br[j] * wr[j] - bi[j] * wi[j];
                const double ti = br[j] * wi[j] + bi[j] * wr[j];
                br[j] = ar[j] - tr;
                bi[j] = ai[j] - ti;
                ar[j] += tr;
                ai[j] += ti;
            }
        }
    }
}

}  // namespace torvelina::engine
