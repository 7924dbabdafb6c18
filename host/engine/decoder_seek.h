#pragma once
// The seek the engine runs while its decoder thread is stopped and its output paused: the
// source moves, the ring is flushed, and the frame where decoding resumes is returned.

#include <cstdint>

#include "host/engine/pcm_frame_source.h"
#include "host/engine/pcm_ring_buffer.h"
#include "platform/base/result.h"

namespace torvelina::engine {

inline constexpr const char* kDecoderNotInitializedText = "Decoder is not initialized.";

// floor(ms x rate / 1000) in 64-bit floating point; 0 for ms <= 0.
uint64_t msToFrames(int64_t positionMs, uint32_t rateHz) noexcept;

// `source` may be null (no decoder open). On success the ring is empty, its end and
// completion cleared.
Result<uint64_t> seekAndFlush(PcmFrameSource* source, int64_t positionMs, PcmRingBuffer& ring);

}  // namespace torvelina::engine
