#pragma once
// One spectrum analysis: Hann window, 4096-point FFT of each channel, 192 logarithmic bands
// from 20 Hz to 20 kHz, tilt of 4.5 dB per octave around 1 kHz, -90..0 dB mapped to 0..1 and
// a fall with a 0.18 s half-life. Owned by the spectrum worker; the published values may be
// read from any thread (each one atomically, without ordering between them).

#include "host/engine/analysis/log_band_layout.h"
#include "host/engine/analysis/stereo_real_fft.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvelina::engine {

class SpectrumBands {
public:
    static constexpr std::size_t kWindowFrames = 4096;
    static constexpr std::size_t kHopFrames = 512;
    static constexpr std::size_t kBandCount = 192;
    static constexpr double kHalfLifeSeconds = 0.18;

    explicit SpectrumBands(double sampleRateHz);

    // Worker thread: analyses one window of kWindowFrames samples per channel.
    void analyse(const double* left, const double* right) noexcept;

    // Worker stopped: every value back to 0.
    void reset() noexcept;

    // Any thread.
    double published(std::size_t band) const noexcept {
        return published_[band].load(std::memory_order_relaxed);
    }

    const LogBand& bandRange(std::size_t band) const noexcept { return ranges_[band]; }
    double decayPerAnalysis() const noexcept { return decay_; }

private:
    StereoRealFft fft_;
    std::vector<double> window_;
    double windowSum_ = 0.0;
    std::vector<double> binPower_;  // bins 0..N/2
    std::vector<LogBand> ranges_;
    double decay_ = 0.0;
    std::array<double, kBandCount> smoothed_{};
    std::array<std::atomic<float>, kBandCount> published_{};
};

}  // namespace torvelina::engine
