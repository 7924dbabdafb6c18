#pragma once
// In-place radix-2 complex FFT on split real/imaginary arrays (forward, unscaled).
// Twiddles are tabled per pass at construction, so a transform neither allocates nor calls
// trigonometric functions; the inner loops run over contiguous memory and vectorise. The
// butterflies also run on DoublePair values: two independent transforms, one per lane.

#include "host/engine/dsp/double_pair.h"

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

    // The butterfly passes alone, for input already stored at bit-reversed positions (see
    // bitReversed): lets a caller permute while it loads. T is double or dsp::DoublePair.
    template <class T>
    void forwardFromBitReversed(T* re, T* im) const noexcept;
    // The position that input sample `index` takes before forwardFromBitReversed.
    std::size_t bitReversed(std::size_t index) const noexcept { return reversed_[index]; }

private:
    std::size_t size_;
    std::vector<std::uint32_t> reversed_;   // bit-reversed position of each index
    std::vector<std::uint32_t> swapPairs_;  // bit-reversal swaps, (i, j) with i < j
    std::vector<double> twiddleRe_;         // passes of length 8..N, half a pass each
    std::vector<double> twiddleIm_;
};

}  // namespace torvelina::engine
