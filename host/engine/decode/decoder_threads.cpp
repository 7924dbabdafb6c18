#include "host/engine/decode/decoder_threads.h"

namespace torvelina::engine {

void applyDecoderThreads(AVCodecContext& context, const AVCodec& codec, DecoderThreads threads) noexcept {
    if (threads == DecoderThreads::Single || (codec.capabilities & AV_CODEC_CAP_FRAME_THREADS) == 0) {
        context.thread_count = 1;
        return;
    }
    context.thread_type = FF_THREAD_FRAME;
    context.thread_count = 0;  // FFmpeg picks one per core, as its command-line tools do
}

}  // namespace torvelina::engine
