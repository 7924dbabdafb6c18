#pragma once
// The display bands of a spectrum: equal steps on a logarithmic axis from 20 Hz to 20 kHz, each
// gathering the FFT bins it covers, and the one level scale every spectrum of the program shares
// (a tilt of 4.5 dB per octave around 1 kHz, -90..0 dB mapped to 0..1). The engine's live
// analyser and the file spectrum of the decoder channel both read bands through it.

#include <cstddef>
#include <vector>

namespace torvelina::engine {

struct LogBand {
    int firstBin = 1;
    int lastBin = 0;  // empty when lastBin < firstBin
    double tiltDb = 0.0;
};

inline constexpr double kLogBandLowestHz = 20.0;
inline constexpr double kLogBandHighestHz = 20000.0;
inline constexpr double kLogBandTiltDbPerOctave = 4.5;
inline constexpr double kLogBandFloorDb = -90.0;

// The symmetric Hann window both analyses weigh their frames with.
std::vector<double> hannWindow(std::size_t frames);

// `count` bands for a transform of `windowFrames` points at `sampleRateHz`.
std::vector<LogBand> logBands(std::size_t count, std::size_t windowFrames, double sampleRateHz);

// The band's display value in 0..1 from the bins' power (bins 0..windowFrames/2).
double logBandValue(const LogBand& band, const double* binPower) noexcept;

}  // namespace torvelina::engine
