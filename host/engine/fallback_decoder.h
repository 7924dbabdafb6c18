#pragma once
// The engine's second-chance decoder for local WAV, FLAC and MP3 files, used when the FFmpeg
// decoder cannot open a file: 32-bit float stereo at the file's own rate.

#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/sndfile_handle.h"
#include "platform/base/result.h"

namespace torvelina::engine {

enum class FallbackReadStatus { Ok, AtEnd, Error };

struct FallbackRead {
    std::uint64_t frames = 0;
    FallbackReadStatus status = FallbackReadStatus::Ok;
};

class FallbackDecoder {
public:
    static constexpr std::uint32_t kChunkFrames = 4096;

    // Control thread. "Local decoder failed: " + the library's description on failure.
    Result<void> open(const std::string& pathUtf8);
    void close();
    bool isOpen() const { return opened_.file != nullptr; }

    std::uint32_t sampleRateHz() const;
    // 0 when the length is unknown.
    std::uint64_t totalFrames() const;
    std::uint32_t sourceChannels() const;

    // Decoder thread: up to `frames` stereo frames into `stereo`. Mono is copied to both
    // channels; of more channels the first two are played. Allocates nothing.
    FallbackRead read(float* stereo, std::uint64_t frames) noexcept;
    // Control thread, decoder thread stopped. "Native seek failed: " + description on failure.
    Result<void> seek(std::uint64_t frame);

private:
    OpenedSndfile opened_;
    std::vector<float> scratch_;
};

}  // namespace torvelina::engine
