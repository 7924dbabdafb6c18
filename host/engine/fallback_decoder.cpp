/*
 * Decodes through libsndfile and hands out stereo floats. open() allocates the scratch buffer that
 * read() fills in chunks and then copies to two channels, so reading and seeking need a successful
 * open() first. Before one, or after close(), read() reports an error, seek() fails and the
 * getters return fixed values.
 */
#include "host/engine/fallback_decoder.h"

#include <algorithm>

namespace torvelina::engine {

namespace {
constexpr std::uint32_t kFallbackRateHz = 48000;
}

Result<void> FallbackDecoder::open(const std::string& pathUtf8) {
    // Closing first means a failed open leaves no earlier file behind.
    close();
    auto opened = openWavFlacOrMp3(pathUtf8);
    if (!opened) return Result<void>::failure("Local decoder failed: " + opened.errorMessage());
    opened_ = std::move(opened).value();
    // Holds one chunk of interleaved samples, the most that a pass of read() asks for: 4096 stereo
    // frames make 8192 floats.
    scratch_.assign(static_cast<std::size_t>(kChunkFrames) * sourceChannels(), 0.0f);
    return {};
}

void FallbackDecoder::close() {
    opened_ = OpenedSndfile{};
    scratch_.clear();
    scratch_.shrink_to_fit();
}

std::uint32_t FallbackDecoder::sampleRateHz() const {
    if (!isOpen() || opened_.info.samplerate <= 0) return kFallbackRateHz;
    return static_cast<std::uint32_t>(opened_.info.samplerate);
}

std::uint64_t FallbackDecoder::totalFrames() const {
    if (!isOpen() || opened_.info.frames <= 0) return 0;
    return static_cast<std::uint64_t>(opened_.info.frames);
}

std::uint32_t FallbackDecoder::sourceChannels() const {
    return isOpen() ? static_cast<std::uint32_t>(opened_.info.channels) : 0;
}

FallbackRead FallbackDecoder::read(float* stereo, std::uint64_t frames) noexcept {
    FallbackRead result;
    if (!isOpen() || stereo == nullptr) {
        result.status = FallbackReadStatus::Error;
        return result;
    }
    const std::uint32_t channels = sourceChannels();
    while (result.frames < frames) {
        // A request for 10000 frames runs as 4096, 4096 and 1808.
        const auto want =
            static_cast<sf_count_t>(std::min<std::uint64_t>(frames - result.frames, kChunkFrames));
        const sf_count_t got = sf_readf_float(opened_.file.get(), scratch_.data(), want);
        // A count of 0 is either the end or a failure, and only sf_error tells them apart. Frames
        // from earlier passes stay counted in the result.
        if (got < 0 || (got == 0 && sf_error(opened_.file.get()) != SF_ERR_NO_ERROR)) {
            result.status = FallbackReadStatus::Error;
            return result;
        }
        float* out = stereo + result.frames * 2;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* in = scratch_.data() + i * channels;
            out[2 * i] = in[0];
            out[2 * i + 1] = channels == 1 ? in[0] : in[1];
        }
        result.frames += static_cast<std::uint64_t>(got);
        // A file ending exactly on the request returns Ok; the next read gives 0 frames and AtEnd.
        if (got < want) {
            result.status = FallbackReadStatus::AtEnd;
            return result;
        }
    }
    return result;
}

Result<void> FallbackDecoder::seek(std::uint64_t frame) {
    if (!isOpen()) return Result<void>::failure("Native seek failed: Invalid operation.");
    if (sf_seek(opened_.file.get(), static_cast<sf_count_t>(frame), SEEK_SET) < 0) {
        return Result<void>::failure(std::string("Native seek failed: ") + sf_strerror(opened_.file.get()));
    }
    return {};
}

}  // namespace torvelina::engine
