#include "host/engine/analysis/spectrum_bands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::engine {

SpectrumBands::SpectrumBands(double sampleRateHz)
    : fft_(kWindowFrames), window_(kWindowFrames), binPower_(kWindowFrames / 2 + 1) {
    // Symmetric Hann.
    for (std::size_t i = 0; i < kWindowFrames; ++i) {
        window_[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                          static_cast<double>(kWindowFrames - 1));
        windowSum_ += window_[i];
    }

    const double ratio = std::pow(kHighestHz / kLowestHz, 1.0 / static_cast<double>(kBandCount));
    const double binsPerHz = static_cast<double>(kWindowFrames) / sampleRateHz;
    const int nyquistBin = static_cast<int>(kWindowFrames / 2);
    double lowHz = kLowestHz;
    for (auto& range : ranges_) {
        const double highHz = lowHz * ratio;
        range.firstBin = std::max(1, static_cast<int>(std::floor(lowHz * binsPerHz)));
        range.lastBin = static_cast<int>(std::min<double>(nyquistBin, std::ceil(highHz * binsPerHz)));
        range.tiltDb = kTiltDbPerOctave * std::log2(std::sqrt(lowHz * highHz) / 1000.0);
        lowHz = highHz;
    }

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
        const BandRange& range = ranges_[band];
        double mixed = 0.0;
        if (range.lastBin >= range.firstBin) {
            double sum = 0.0;
            double peak = 0.0;
            for (int k = range.firstBin; k <= range.lastBin; ++k) {
                sum += binPower_[static_cast<std::size_t>(k)];
                peak = std::max(peak, binPower_[static_cast<std::size_t>(k)]);
            }
            const double mean = sum / static_cast<double>(range.lastBin - range.firstBin + 1);
            mixed = 0.28 * peak + 0.72 * mean;
        }
        const double levelDb = 20.0 * std::log10(std::max(std::sqrt(mixed), 1e-9));
        const double value = std::clamp((levelDb + range.tiltDb - kFloorDb) / -kFloorDb, 0.0, 1.0);
        const double previous = smoothed_[band];
        const double smoothed = value >= previous ? value : std::max(previous * decay_, value);
        smoothed_[band] = smoothed;
        published_[band].store(static_cast<float>(smoothed), std::memory_order_relaxed);
    }
}

}  // namespace torvelina::engine
