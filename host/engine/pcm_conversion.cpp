/*
 * Rewrites signed 32-bit samples as floats inside their own buffer, through memcpy so that
 * alignment and type aliasing do not matter. Mono doubles in size and is filled from the end;
 * other layouts keep their size.
 */
#include "host/engine/pcm_conversion.h"

#include <cstring>

namespace torvelina::engine {
namespace {

// Maps -2147483648 to -1.0; 2147483647 rounds up to 2^31 as a float and becomes 1.0.
constexpr float kS32Scale = 1.0f / 2147483648.0f;

float sampleAt(const unsigned char* bytes, int64_t index) noexcept {
    int32_t sample = 0;
    std::memcpy(&sample, bytes + index * 4, sizeof sample);
    return static_cast<float>(sample) * kS32Scale;
}

}  // namespace

void s32ToFloatInPlace(void* buffer, int64_t frames, int channels) noexcept {
    auto* bytes = static_cast<unsigned char*>(buffer);
    const int64_t samples = frames * channels;
    for (int64_t i = 0; i < samples; ++i) {
        const float value = sampleAt(bytes, i);
        std::memcpy(bytes + i * 4, &value, sizeof value);
    }
}

void s32ToStereoFloatInPlace(void* buffer, int64_t frames, int channels) noexcept {
    if (channels != 1) {
        s32ToFloatInPlace(buffer, frames, channels);
        return;
    }
    // Backwards, so that every integer is read before a widened frame overwrites it.
    auto* bytes = static_cast<unsigned char*>(buffer);
    // Of 3 mono frames, frame 2 is read at byte 8 and written to bytes 16 to 23.
    for (int64_t i = frames - 1; i >= 0; --i) {
        const float value = sampleAt(bytes, i);
        std::memcpy(bytes + i * 8, &value, sizeof value);
        std::memcpy(bytes + i * 8 + 4, &value, sizeof value);
    }
}

}  // namespace torvelina::engine
