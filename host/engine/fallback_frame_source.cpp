/*
 * Adapts the fallback decoder to the interface the decoder thread reads from, translating status,
 * time and errors.
 */
#include "host/engine/fallback_frame_source.h"

#include "host/engine/decoder_seek.h"

namespace torvelina::engine {

FrameRead FallbackFrameSource::readStereo(float* stereoFrames, int64_t frames) {
    if (frames <= 0) return {};
    const FallbackRead read = decoder_.read(stereoFrames, static_cast<std::uint64_t>(frames));
    FrameRead result;
    result.frames = static_cast<int64_t>(read.frames);
    // Frames decoded before an error are still delivered, without the failure code.
    if (read.frames == 0 && read.status == FallbackReadStatus::Error) result.code = kReadFailed;
    return result;
}

Result<uint64_t> FallbackFrameSource::seekToMs(int64_t positionMs) {
    if (!decoder_.isOpen()) return Result<uint64_t>::failure(kDecoderNotInitializedText);
    std::uint64_t frame = msToFrames(positionMs, decoder_.sampleRateHz());
    const std::uint64_t total = decoder_.totalFrames();
    // A total of 0 means unknown length, so nothing is clamped; with 1000 frames, frame 1200
    // becomes 1000.
    if (total != 0 && total < frame) frame = total;
    auto sought = decoder_.seek(frame);
    if (!sought) return Result<uint64_t>::failure(sought.errorMessage());
    return frame;
}

std::string FallbackFrameSource::describeError(int) const { return "Read error."; }

}  // namespace torvelina::engine
