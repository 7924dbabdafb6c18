/*
 * Converts milliseconds to frame counts and carries out a seek that touches the ring only once the
 * source has moved.
 */
#include "host/engine/decoder_seek.h"

#include <cmath>

namespace torvelina::engine {

uint64_t msToFrames(int64_t positionMs, uint32_t rateHz) noexcept {
    if (positionMs <= 0) {
        return 0;
    }
    return static_cast<uint64_t>(std::floor(static_cast<double>(positionMs) * rateHz / 1000.0));
}

Result<uint64_t> seekAndFlush(PcmFrameSource* source, int64_t positionMs, PcmRingBuffer& ring) {
    if (source == nullptr) {
        return Result<uint64_t>::failure(kDecoderNotInitializedText);
    }
    Result<uint64_t> resumed = source->seekToMs(positionMs);
    // A failed seek returns here, so audio already buffered stays in the ring.
    if (!resumed) {
        return resumed;
    }
    ring.flush();
    return resumed;
}

}  // namespace torvelina::engine
