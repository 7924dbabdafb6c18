/*
 * Reduces a decoded file to a fixed number of peak values. Interleaved 32-bit samples are pulled
 * from the opened source chunk by chunk, folded into block peaks across the channels, and the
 * block peaks are then mapped onto the requested slices and normalised. Memory grows with the
 * number of blocks rather than with the decoded audio.
 */
#include "host/engine/analysis/waveform_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace torvelina::engine {

namespace {

// Peaks are first kept per block of this many frames, then gathered into the asked slices, so
// the file's length need not be known in advance.
constexpr std::size_t kBlockFrames = 256;
constexpr std::size_t kReadFrames = 4096;

}  // namespace

Result<std::vector<float>> readWaveform(const std::string& path, int samples,
                                        const LoudnessSourceOpener& open, const std::atomic<bool>& stop) {
    using Out = Result<std::vector<float>>;
    if (samples < 1 || samples > kWaveformMaxSamples)
        return Out::failure("Waveform: sample count out of range");
    auto opened = open(path, kWaveformAnalysisMaxRateHz);
    if (!opened) return Out::failure(opened.errorMessage());
    LoudnessFrameSource& source = *opened.value();
    const std::size_t channels = std::size_t(std::max(1, source.channels()));

    std::vector<float> blockPeaks;
    std::vector<std::int32_t> buffer(kReadFrames * channels);
    float blockPeak = 0.0f;
    std::size_t blockFill = 0;
    constexpr float kScale = 1.0f / 2147483648.0f;
    for (;;) {
        // The flag is polled once per chunk, so a stop takes effect after the read in progress
        // returns.
        if (stop.load(std::memory_order_relaxed)) return Out::failure("Waveform: stopped");
        const std::int64_t got = source.read(buffer.data(), buffer.size());
        if (got < 0) return Out::failure("Waveform: the file could not be read to its end");
        if (got == 0) break;
        // The count from read covers the samples of all channels, hence the step by channel count;
        // an incomplete frame at the end of a chunk is left out.
        for (std::int64_t i = 0; i + std::int64_t(channels) <= got; i += std::int64_t(channels)) {
            for (std::size_t c = 0; c < channels; ++c) {
                const std::int32_t s = buffer[std::size_t(i) + c];
                // The absolute value of the smallest 32-bit integer does not fit the type, so that
                // sample is mapped to full scale directly.
                const float level =
                    s == std::numeric_limits<std::int32_t>::min() ? 1.0f : float(std::abs(s)) * kScale;
                blockPeak = std::max(blockPeak, level);
            }
            if (++blockFill == kBlockFrames) {
                blockPeaks.push_back(blockPeak);
                blockPeak = 0.0f;
                blockFill = 0;
            }
        }
    }
    // The last block may hold fewer than 256 frames; without this a very short file would count as
    // empty.
    if (blockFill > 0) blockPeaks.push_back(blockPeak);
    if (blockPeaks.empty()) return Out::failure("Waveform: the file holds no audio");

    // Slice i takes the blocks from i*B/N up to (i+1)*B/N, and at least one.
    const std::size_t blocks = blockPeaks.size();
    const std::size_t count = std::size_t(samples);
    std::vector<float> envelope(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        // Ten blocks in four slices give the ranges 0-2, 2-5, 5-7 and 7-10, ends excluded. With
        // three blocks and eight slices, slices 0 to 2 all repeat block 0.
        const std::size_t from = std::min(blocks - 1, i * blocks / count);
        const std::size_t to = std::max(from + 1, std::min(blocks, (i + 1) * blocks / count));
        envelope[i] = *std::max_element(blockPeaks.begin() + std::ptrdiff_t(from),
                                        blockPeaks.begin() + std::ptrdiff_t(to));
    }
    const float loudest = *std::max_element(envelope.begin(), envelope.end());
    // A silent file keeps its zeros instead of dividing by zero.
    if (loudest > 0.0f)
        for (float& v : envelope) v /= loudest;
    return envelope;
}

}  // namespace torvelina::engine
