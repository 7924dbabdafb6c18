/*
 * Turns one window of stereo samples into display values, one per logarithmic band. analyse feeds
 * the windowed power spectrum to the band layout, then smooths over time. The smoothed values stay
 * private to the worker, while float copies go out through atomics.
 */
#include "host/engine/analysis/spectrum_bands.h"

#include <algorithm>
#include <cmath>

namespace torvelina::engine {

SpectrumBands::SpectrumBands(double sampleRateHz)
    : fft_(kWindowFrames), window_(hannWindow(kWindowFrames)), binPower_(kWindowFrames / 2 + 1) {
    for (double weight : window_) windowSum_ += weight;

    ranges_ = logBands(kBandCount, kWindowFrames, sampleRateHz);

    // The fall per hop follows from the hop's duration: at 48000 Hz, 512 frames last 10.7 ms, so
    // the factor is about 0.96.
    decay_ = std::pow(0.5, static_cast<double>(kHopFrames) / sampleRateHz / kHalfLifeSeconds);
    reset();
}

void SpectrumBands::reset() noexcept {
    std::fill(binPower_.begin(), binPower_.end(), 0.0);
    smoothed_.fill(0.0);
    for (auto& value : published_) value.store(0.0f, std::memory_order_relaxed);
}

void SpectrumBands::analyse(const double* left, const double* right) noexcept {
    // Per bin p = (mL^2 + mR^2) / 2 with m = 2 |X| / windowSum.
    fft_.powerSpectrum(window_.data(), left, right, 2.0 / (windowSum_ * windowSum_), binPower_.data());

    for (std::size_t band = 0; band < kBandCount; ++band) {
        const double value = logBandValue(ranges_[band], binPower_.data());
        const double previous = smoothed_[band];
        // A rise shows at once; a fall is slowed but stops at the new value.
        const double smoothed = value >= previous ? value : std::max(previous * decay_, value);
        smoothed_[band] = smoothed;
        published_[band].store(static_cast<float>(smoothed), std::memory_order_relaxed);
    }
}

}  // namespace torvelina::engine
