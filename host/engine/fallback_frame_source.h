#pragma once
// The fallback decoder as the decoder thread's frame source.

#include <cstdint>
#include <string>

#include "host/engine/fallback_decoder.h"
#include "host/engine/pcm_frame_source.h"

namespace torvelina::engine {

class FallbackFrameSource final : public PcmFrameSource {
public:
    static constexpr int kReadFailed = -1;

    FallbackDecoder& decoder() { return decoder_; }
    const FallbackDecoder& decoder() const { return decoder_; }

    FrameRead readStereo(float* stereoFrames, int64_t frames) override;
    // Past the end lands on the last frame.
    Result<uint64_t> seekToMs(int64_t positionMs) override;
    std::string describeError(int code) const override;

private:
    FallbackDecoder decoder_;
};

}  // namespace torvelina::engine
