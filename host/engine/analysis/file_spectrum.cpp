/*
 * Measures the band levels of one short window of a file. read() works in a fixed order: keep or
 * open the source, fill left_ and right_ from the position, then transform them and gather the
 * bins into bands. The source, the buffers and the band layout stay in the object between calls,
 * so a reader serves one thread at a time.
 */
#include "host/engine/analysis/file_spectrum.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace torvelina::engine {

namespace {

constexpr double kInt32Scale = 1.0 / 2147483648.0;

// A time that cannot be read, as for a web address, gives the default value instead of throwing.
// Two such times are equal, so the open source is still reused.
std::filesystem::file_time_type modifiedTime(const std::string& path) {
    std::error_code failed;
    const auto time = std::filesystem::last_write_time(std::filesystem::u8path(path), failed);
    return failed ? std::filesystem::file_time_type{} : time;
}

}  // namespace

FileSpectrumReader::FileSpectrumReader(LoudnessSourceOpener open)
    : open_(std::move(open)),
      window_(hannWindow(kWindowFrames)),
      left_(kWindowFrames),
      right_(kWindowFrames),
      power_(kWindowFrames / 2 + 1) {
    // A full-scale sine in the middle of a bin gives |X| = windowSum / 2, so 2 |X| / windowSum is
    // 1. Squared and averaged over two channels, this becomes the factor 2 / windowSum^2 used in
    // read().
    for (double weight : window_) windowSum_ += weight;
}

Result<void> FileSpectrumReader::openIfNew(const std::string& path) {
    const auto modified = modifiedTime(path);
    if (source_ && path == sourcePath_ && modified == sourceModified_) return {};
    // Dropped before the new file is tried: a failed open leaves no source, so the next call opens
    // again even for the same path.
    source_.reset();
    auto opened = open_(path, kAnalysisMaxRateHz);
    if (!opened) return opened.error();
    if (opened.value()->channels() < 1 || opened.value()->sampleRateHz() < 1)
        return Error{"Spectrum: the file has no audio"};
    source_ = std::move(opened.value());
    sourcePath_ = path;
    sourceModified_ = modified;
    return {};
}

Result<void> FileSpectrumReader::readWindow(std::int64_t positionMs, const std::atomic<bool>& stop) {
    if (!source_->seekExactly(std::max<std::int64_t>(0, positionMs))) {
        source_.reset();
        return Error{"Spectrum: the file cannot be read at that position"};
    }
    const auto channels = static_cast<std::size_t>(source_->channels());
    pcm_.resize(kWindowFrames * channels);
    std::size_t frames = 0;
    while (frames < kWindowFrames) {
        // A stop keeps the source open; the next call seeks before it reads.
        if (stop.load(std::memory_order_relaxed)) return Error{"Spectrum: stopped"};
        const std::int64_t got =
            source_->read(pcm_.data() + frames * channels, (kWindowFrames - frames) * channels);
        if (got < 0) {
            source_.reset();
            return Error{"Spectrum: the file cannot be read"};
        }
        if (got == 0) break;
        frames += static_cast<std::size_t>(got) / channels;
    }
    for (std::size_t i = 0; i < kWindowFrames; ++i) {
        if (i >= frames) {
            left_[i] = right_[i] = 0.0;  // past the end: silence
            continue;
        }
        left_[i] = double(pcm_[i * channels]) * kInt32Scale;
        // Mono fills both sides, so the mean of the two powers equals that of the single channel.
        right_[i] = channels > 1 ? double(pcm_[i * channels + 1]) * kInt32Scale : left_[i];
    }
    return {};
}

Result<std::vector<double>> FileSpectrumReader::read(const std::string& path, int bands,
                                                     std::int64_t positionMs, const std::atomic<bool>& stop) {
    if (bands < 1 || bands > kFileSpectrumMaxBands) return Error{"Spectrum: the band count is out of range"};
    if (auto opened = openIfNew(path); !opened) return opened.error();
    if (auto window = readWindow(positionMs, stop); !window) return window.error();

    const int rate = source_->sampleRateHz();
    // The bins that belong to a band depend here only on the rate and the band count, so the
    // layout is rebuilt when either changes.
    if (rate != layoutRateHz_ || bands != layoutBands_) {
        layout_ = logBands(static_cast<std::size_t>(bands), kWindowFrames, rate);
        layoutRateHz_ = rate;
        layoutBands_ = bands;
    }
    // Per bin p = (mL^2 + mR^2) / 2 with m = 2 |X| / windowSum, as the live analyser reads it.
    fft_.powerSpectrum(window_.data(), left_.data(), right_.data(), 2.0 / (windowSum_ * windowSum_),
                       power_.data());
    std::vector<double> values(static_cast<std::size_t>(bands));
    for (std::size_t band = 0; band < values.size(); ++band)
        values[band] = logBandValue(layout_[band], power_.data());
    return values;
}

}  // namespace torvelina::engine
