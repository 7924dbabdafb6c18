#pragma once
// What the decoder thread reads an item from: stereo float frames, plus the seek the engine
// runs while the thread is stopped. The file decoder and the fallback decoder each sit behind
// one of these.

#include <cstdint>
#include <string>

#include "platform/base/result.h"

namespace torvelina::engine {

struct FrameRead {
    int64_t frames = 0;  // stereo frames written
    int code = 0;        // 0, or the library's error code when nothing was delivered
};

class PcmFrameSource {
public:
    virtual ~PcmFrameSource() = default;

    // Decoder thread. Up to `frames` interleaved stereo frames; 0 frames with code 0 is the
    // end of the item, a negative code a failure.
    virtual FrameRead readStereo(float* stereoFrames, int64_t frames) = 0;
    // Control thread, while the decoder thread is stopped: the frame (at the item's rate)
    // where decoding resumes, or the failure text to report.
    virtual Result<uint64_t> seekToMs(int64_t positionMs) = 0;
    // The library's description of a code returned by readStereo.
    virtual std::string describeError(int code) const = 0;
};

}  // namespace torvelina::engine
