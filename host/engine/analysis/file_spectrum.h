#pragma once
// The spectrum of a file at a position, for screens that show what plays while the native
// engine does not analyse it: one Hann-windowed 4096-frame transform of the audio from the
// position, in `bands` display bands on the shared logarithmic scale (log_band_layout.h). The
// file last read stays open, so a screen that asks every few hundred milliseconds about the
// same track pays for a seek, not an open. One reader per thread.

#include "host/engine/analysis/log_band_layout.h"
#include "host/engine/analysis/loudness_frame_source.h"
#include "host/engine/analysis/stereo_real_fft.h"
#include "platform/base/result.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace torvelina::engine {

inline constexpr int kFileSpectrumMaxBands = 128;

class FileSpectrumReader {
public:
    static constexpr std::size_t kWindowFrames = 4096;
    // Higher rates are halved down to this: the bands end at 20 kHz.
    static constexpr int kAnalysisMaxRateHz = 48000;

    explicit FileSpectrumReader(LoudnessSourceOpener open);

    // `bands` (1..kFileSpectrumMaxBands) values in 0..1 from 20 Hz to 20 kHz. Past the end of the
    // file the window is silent. Fails for a file that cannot be opened or read, a band count
    // out of range, or when stopped.
    Result<std::vector<double>> read(const std::string& path, int bands, std::int64_t positionMs,
                                     const std::atomic<bool>& stop);

private:
    Result<void> openIfNew(const std::string& path);
    Result<void> readWindow(std::int64_t positionMs, const std::atomic<bool>& stop);

    LoudnessSourceOpener open_;
    std::unique_ptr<LoudnessFrameSource> source_;
    std::string sourcePath_;
    std::filesystem::file_time_type sourceModified_{};
    StereoRealFft fft_{kWindowFrames};
    std::vector<double> window_;
    double windowSum_ = 0.0;
    std::vector<std::int32_t> pcm_;
    std::vector<double> left_, right_, power_;
    int layoutRateHz_ = 0;
    int layoutBands_ = 0;
    std::vector<LogBand> layout_;
};

}  // namespace torvelina::engine
