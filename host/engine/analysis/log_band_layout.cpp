/*
 * Turns an FFT power spectrum into display levels. logBands() works out bin ranges and tilts from
 * the band count, transform length and rate alone, so a layout can be reused until one of these
 * changes; logBandValue() then reads one band from the bins.
 */
#include "host/engine/analysis/log_band_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::engine {

// Dividing by frames - 1 makes both end points zero, so at least two frames are needed.
std::vector<double> hannWindow(std::size_t frames) {
    std::vector<double> window(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                         static_cast<double>(frames - 1));
    }
    return window;
}

std::vector<LogBand> logBands(std::size_t count, std::size_t windowFrames, double sampleRateHz) {
    std::vector<LogBand> bands(count);
    const double ratio = std::pow(kLogBandHighestHz / kLogBandLowestHz, 1.0 / static_cast<double>(count));
    const double binsPerHz = static_cast<double>(windowFrames) / sampleRateHz;
    const int nyquistBin = static_cast<int>(windowFrames / 2);
    double lowHz = kLogBandLowestHz;
    for (LogBand& band : bands) {
        const double highHz = lowHz * ratio;
        // Starts at bin 1 to leave out the constant offset. Rounding outwards lets neighbours
        // share bins: with 30 bands, 4096 points and 48 kHz the first two bands cover bins 1..3
        // and 2..3.
        band.firstBin = std::max(1, static_cast<int>(std::floor(lowHz * binsPerHz)));
        // At low rates, bands above half the rate end up empty and display 0.
        band.lastBin = static_cast<int>(std::min<double>(nyquistBin, std::ceil(highHz * binsPerHz)));
        band.tiltDb = kLogBandTiltDbPerOctave * std::log2(std::sqrt(lowHz * highHz) / 1000.0);
        lowHz = highHz;
    }
    return bands;
}

double logBandValue(const LogBand& band, const double* binPower) noexcept {
    double mixed = 0.0;
    if (band.lastBin >= band.firstBin) {
        double sum = 0.0;
        double peak = 0.0;
        for (int k = band.firstBin; k <= band.lastBin; ++k) {
            sum += binPower[k];
            peak = std::max(peak, binPower[k]);
        }
        const double mean = sum / static_cast<double>(band.lastBin - band.firstBin + 1);
        // A peak inside a wide band still shows, without one bin outweighing the rest.
        mixed = 0.28 * peak + 0.72 * mean;
    }
    // The 1e-9 floor keeps log10 finite for silence. Without tilt, -45 dB maps to 0.5.
    const double levelDb = 20.0 * std::log10(std::max(std::sqrt(mixed), 1e-9));
    return std::clamp((levelDb + band.tiltDb - kLogBandFloorDb) / -kLogBandFloorDb, 0.0, 1.0);
}

}  // namespace torvelina::engine
