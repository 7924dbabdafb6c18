#pragma once
// The file decoder as the decoder thread's source: its 1 or 2 channels become stereo floats.

#include <memory>

#include "host/engine/decode/ffmpeg_decoder.h"
#include "host/engine/pcm_frame_source.h"

namespace torvelina::engine {

inline constexpr const char* kSeekRefusedText = "Native seek failed: reader refused the position.";

class FfmpegFrameSource final : public PcmFrameSource {
public:
    explicit FfmpegFrameSource(std::unique_ptr<FfmpegDecoder> decoder);

    FrameRead readStereo(float* stereoFrames, int64_t frames) override;
    Result<uint64_t> seekToMs(int64_t positionMs) override;
    std::string describeError(int code) const override;

    FfmpegDecoder& decoder() noexcept { return *decoder_; }

private:
    std::unique_ptr<FfmpegDecoder> decoder_;
};

}  // namespace torvelina::engine
