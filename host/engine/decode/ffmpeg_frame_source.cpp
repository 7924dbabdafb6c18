/*
 * Adapts the file decoder to the stereo float frames of the frame source interface: samples are
 * decoded into the caller's buffer and converted there, without a second buffer.
 */
#include "host/engine/decode/ffmpeg_frame_source.h"

#include <algorithm>
#include <climits>

#include "host/engine/decode/ffmpeg_error.h"
#include "host/engine/pcm_conversion.h"

namespace torvelina::engine {

FfmpegFrameSource::FfmpegFrameSource(std::unique_ptr<FfmpegDecoder> decoder) : decoder_(std::move(decoder)) {}

FrameRead FfmpegFrameSource::readStereo(float* stereoFrames, int64_t frames) {
    const int channels = decoder_->info().channels;
    const int64_t frameBytes = int64_t{FfmpegAudioPipeline::kBytesPerSample} * channels;
    // The decoder counts bytes in an int, so a stereo request (8 bytes a frame) stops at 268435455
    // frames.
    const int64_t wanted = std::min(frames, INT_MAX / frameBytes);
    const int result = decoder_->read(stereoFrames, static_cast<int>(wanted * frameBytes));
    if (result <= 0) {
        return FrameRead{0, result};
    }
    const int64_t framesRead = result / frameBytes;
    // Mono PCM fills half of the buffer: 100 frames take 400 of the 800 bytes, which leaves room
    // to widen them in place.
    s32ToStereoFloatInPlace(stereoFrames, framesRead, channels);
    return FrameRead{framesRead, 0};
}

Result<uint64_t> FfmpegFrameSource::seekToMs(int64_t positionMs) {
    const int64_t frame = decoder_->seek(positionMs);
    if (frame < 0) {
        return Result<uint64_t>::failure(kSeekRefusedText);
    }
    return static_cast<uint64_t>(frame);
}

std::string FfmpegFrameSource::describeError(int code) const { return ffmpegErrorText(code); }

}  // namespace torvelina::engine
