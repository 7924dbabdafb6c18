#pragma once
// Signed 32-bit PCM to floats (sample x 2^-31), in place: a buffer holding `frames` frames
// of 32-bit integers is rewritten as floats of the same size, or widened to stereo.

#include <cstdint>

namespace torvelina::engine {

// `frames` x `channels` integers become as many floats.
void s32ToFloatInPlace(void* buffer, int64_t frames, int channels) noexcept;
// `frames` x `channels` (1 or 2) integers become `frames` stereo float frames; a mono sample
// goes to both channels. The buffer must hold frames x 2 floats.
void s32ToStereoFloatInPlace(void* buffer, int64_t frames, int channels) noexcept;

}  // namespace torvelina::engine
