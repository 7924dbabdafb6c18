#pragma once
// The power spectra of two real signals (left and right) of sizePoints samples each, for the
// cost of one half-size complex transform: each channel is packed into a sequence of sizePoints/2
// complex values (even samples real, odd samples imaginary), both sequences run through one
// radix-2 transform side by side in the two lanes of a DoublePair, and a split step separates
// the even and odd halves into each channel's spectrum. Every table (bit reversal, twiddles,
// split factors) is built at construction; a transform neither allocates nor calls trigonometric
// functions.

#include "host/engine/analysis/radix2_fft.h"
#include "host/engine/dsp/double_pair.h"

#include <cstddef>
#include <vector>

namespace torvelina::engine {

class StereoRealFft {
public:
    // sizePoints: a power of two, at least 8.
    explicit StereoRealFft(std::size_t sizePoints);

    std::size_t size() const noexcept { return size_; }

    // power[k] = scale * (|L[k]|^2 + |R[k]|^2) for k = 0..size()/2, where L and R are the forward,
    // unscaled transforms of window[i] * left[i] and window[i] * right[i].
    void powerSpectrum(const double* window, const double* left, const double* right, double scale,
                       double* power) noexcept;

private:
    std::size_t size_;
    Radix2Fft half_;
    std::vector<double> splitRe_;  // e^(-2 pi i k / size), k = 0..size/2
    std::vector<double> splitIm_;
    std::vector<dsp::DoublePair> re_;
    std::vector<dsp::DoublePair> im_;
};

}  // namespace torvelina::engine
