#pragma once
// In-place radix-2 complex FFT on split real/imaginary arrays (forward, unscaled).
// Twiddles are tabled per pass at construction, so a transform neither allocates nor calls
// trigonometric functions; the inner loops run over contiguous memory and vectorise.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvelina::engine {

class Radix2Fft {
public:
    // sizePoints: a power of two, at least 4.
    explicit Radix2Fft(std::size_t sizePoints);

    std::size_t size() const noexcept { return size_; }

    // X[k] = sum x[n] e^(-2 pi i k n / N), in place. Both arrays hold size() values.
    void forward(double* re, double* im) const noexcept;

private:
    std::size_t size_;
    std::vector<std::uint32_t> swapPairs_;  // bit-reversal swaps, (i, j) with i < j
    std::vector<double> twiddleRe_;         // passes of length 8..N, half a pass each
    std::vector<double> twiddleIm_;
};

}  // namespace torvelina::engine
