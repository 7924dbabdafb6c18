#include "host/engine/decode/decoder_threads.h"

#include <algorithm>
#include <thread>

namespace torvelina::engine {
namespace {

// Audio frames are small: past a few threads the hand-offs between them cost more CPU time than
// the extra threads win (measured on FLAC: 2 to 4 threads decode as fast as one per core, with
// a third less CPU time).
constexpr unsigned kMaxFrameThreads = 4;

}  // namespace

void applyDecoderThreads(AVCodecContext& context, const AVCodec& codec, DecoderThreads threads) noexcept {
    if (threads == DecoderThreads::Single || (codec.capabilities & AV_CODEC_CAP_FRAME_THREADS) == 0) {
        context.thread_count = 1;
        return;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    context.thread_type = FF_THREAD_FRAME;
    context.thread_count = static_cast<int>(std::min(cores, kMaxFrameThreads));
}

}  // namespace torvelina::engine
