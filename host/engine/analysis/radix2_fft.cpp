/*
 * Computes a complex Fourier transform in place, with the ordering and twiddle tables built once
 * by the constructor and only read afterwards. forward swaps the input into bit-reversed order and
 * hands it to forwardFromBitReversed, which a caller may also enter directly with values it loaded
 * in that order. There the passes of length 2 and 4 need no table, longer passes go through
 * fusedButterflies two at a time, and butterflies takes a last pass that has no partner.
 */
#include "host/engine/analysis/radix2_fft.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

namespace torvelina::engine {

namespace {

// One group of a pass: the halves a and b never overlap, which lets the loop vectorise.
template <class T>
void butterflies(T* __restrict ar, T* __restrict ai, T* __restrict br, T* __restrict bi,
                 const double* __restrict wr, const double* __restrict wi, std::size_t half) noexcept {
    for (std::size_t j = 0; j < half; ++j) {
        const T tr = br[j] * wr[j] - bi[j] * wi[j];
        const T ti = br[j] * wi[j] + bi[j] * wr[j];
        // The b half is written first because it still needs the old a values, which the next two
        // lines overwrite.
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] += tr;
        ai[j] += ti;
    }
}

// Two passes in one sweep over a group of 4h values: the pass of half-length h on both
// halves, then the pass of half-length 2h, with each value loaded and stored once.
template <class T>
void fusedButterflies(T* __restrict ar, T* __restrict ai, T* __restrict br, T* __restrict bi,
                      T* __restrict cr, T* __restrict ci, T* __restrict dr, T* __restrict di,
                      const double* __restrict w1r, const double* __restrict w1i,
                      const double* __restrict w2r, const double* __restrict w2i,
                      const double* __restrict w3r, const double* __restrict w3i, std::size_t h) noexcept {
    // The quarters a, b, c, d lie one after another. The first pass pairs a with b and c with d,
    // both with the same twiddles w1.
    for (std::size_t j = 0; j < h; ++j) {
        const T tr = br[j] * w1r[j] - bi[j] * w1i[j];
        const T ti = br[j] * w1i[j] + bi[j] * w1r[j];
        const T a1r = ar[j] + tr, a1i = ai[j] + ti;
        const T b1r = ar[j] - tr, b1i = ai[j] - ti;
        const T ur = dr[j] * w1r[j] - di[j] * w1i[j];
        const T ui = dr[j] * w1i[j] + di[j] * w1r[j];
        const T c1r = cr[j] + ur, c1i = ci[j] + ui;
        const T d1r = cr[j] - ur, d1i = ci[j] - ui;
        // The second pass pairs a with c and b with d. The b and d quarters are the upper half of
        // its groups, so they need w3, the twiddles h places after w2.
        const T vr = c1r * w2r[j] - c1i * w2i[j];
        const T vi = c1r * w2i[j] + c1i * w2r[j];
        const T qr = d1r * w3r[j] - d1i * w3i[j];
        const T qi = d1r * w3i[j] + d1i * w3r[j];
        ar[j] = a1r + vr;
        ai[j] = a1i + vi;
        cr[j] = a1r - vr;
        ci[j] = a1i - vi;
        br[j] = b1r + qr;
        bi[j] = b1i + qi;
        dr[j] = b1r - qr;
        di[j] = b1i - qi;
    }
}

}  // namespace

Radix2Fft::Radix2Fft(std::size_t sizePoints) : size_(sizePoints) {
    // Bit reversal and the doubling passes need a power of two, and the first step of a transform
    // takes four values at once.
    assert(sizePoints >= 4 && (sizePoints & (sizePoints - 1)) == 0);
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < size_) ++bits;
    for (std::size_t i = 0; i < size_; ++i) {
        std::size_t j = 0;
        // Bit b of i moves to the mirrored place: with 8 points, 1 (001) becomes 4 (100) and 3
        // (011) becomes 6 (110).
        for (unsigned b = 0; b < bits; ++b) j |= ((i >> b) & 1u) << (bits - 1 - b);
        reversed_.push_back(static_cast<std::uint32_t>(j));
        // Each pair is kept once, as a second swap would undo the first; indices that are their
        // own reversal need none. Eight points give (1, 4) and (3, 6).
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
            // The angle covers half a turn per pass: with half 4, j = 2 gives -pi/2, the factor
            // -i.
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
    forwardFromBitReversed(re, im);
}

template <class T>
void Radix2Fft::forwardFromBitReversed(T* re, T* im) const noexcept {
    // Passes of length 2 and 4 together: their twiddles are 1 and -i.
    for (std::size_t s = 0; s < size_; s += 4) {
        // All four values are read before the first store, since the results go back to the same
        // places.
        const T r0 = re[s] + re[s + 1], i0 = im[s] + im[s + 1];
        const T r1 = re[s] - re[s + 1], i1 = im[s] - im[s + 1];
        const T r2 = re[s + 2] + re[s + 3], i2 = im[s + 2] + im[s + 3];
        const T r3 = re[s + 2] - re[s + 3], i3 = im[s + 2] - im[s + 3];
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
    std::size_t half = 4;
    // Each round does the passes of half-length half and 2 * half, hence the step of 4. With 2048
    // points it runs for half 4, 16, 64 and 256 and leaves 1024 to the single pass below; with 16
    // points one round does everything.
    for (; 2 * half < size_; half *= 4) {
        const double* w1r = twiddleRe_.data() + (half - 4);
        const double* w1i = twiddleIm_.data() + (half - 4);
        const double* w2r = twiddleRe_.data() + (2 * half - 4);
        const double* w2i = twiddleIm_.data() + (2 * half - 4);
        for (std::size_t s = 0; s < size_; s += 4 * half) {
            fusedButterflies(re + s, im + s, re + s + half, im + s + half, re + s + 2 * half,
                             im + s + 2 * half, re + s + 3 * half, im + s + 3 * half, w1r, w1i, w2r, w2i,
                             w2r + half, w2i + half, half);
        }
    }
    if (half < size_) {
        const double* wr = twiddleRe_.data() + (half - 4);
        const double* wi = twiddleIm_.data() + (half - 4);
        for (std::size_t s = 0; s < size_; s += 2 * half) {
            butterflies(re + s, im + s, re + s + half, im + s + half, wr, wi, half);
        }
    }
}

// The template body is visible only here, so a further value type needs its own instantiation
// line.
template void Radix2Fft::forwardFromBitReversed(double*, double*) const noexcept;
template void Radix2Fft::forwardFromBitReversed(dsp::DoublePair*, dsp::DoublePair*) const noexcept;

}  // namespace torvelina::engine
