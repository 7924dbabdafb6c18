#pragma once
// How many threads an FFmpeg decoder may use. Decoding that runs ahead of real time (a file
// decoded into the ring, loudness scans, waveforms) lets codecs that decode whole frames in
// parallel do so; a live stream decodes what arrives, so extra threads would only add delay.

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace torvelina::engine {

enum class DecoderThreads { Single, FrameThreads };

// Before avcodec_open2: frame threading (up to four threads) when the codec has it.
void applyDecoderThreads(AVCodecContext& context, const AVCodec& codec, DecoderThreads threads) noexcept;

}  // namespace torvelina::engine
