#pragma once
// Turning the engine's float samples into the bytes of an exclusive stream. Used on the filler
// thread: inline, no allocation, no failure.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/engine/output/exclusive_format.h"

namespace torvelina::engine {

// x · 2^31 rounded to the nearest integer (halves away from zero) and clamped to the 32-bit range.
// NaN gives 0: a broken sample must not become a full-scale click.
inline std::int32_t toInt32(float x) noexcept {
    const double scaled = static_cast<double>(x) * 2147483648.0;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483647.0) return 2147483647;
    if (scaled <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(std::round(scaled));
}

// Stores `v` (a full-scale 32-bit sample) as `kind`, little-endian, and returns the byte after it.
inline std::uint8_t* writeSample(std::uint8_t* destination, ExclusiveSampleKind kind,
                                 std::int32_t v) noexcept {
    const auto bits = static_cast<std::uint32_t>(v);
    switch (kind) {
        case ExclusiveSampleKind::Int16: {
            // Arithmetic shift: truncates toward minus infinity, no rounding and no dither.
            const auto narrow = static_cast<std::uint16_t>(static_cast<std::int16_t>(v >> 16));
            destination[0] = static_cast<std::uint8_t>(narrow & 0xFF);
            destination[1] = static_cast<std::uint8_t>(narrow >> 8);
            break;
        }
        case ExclusiveSampleKind::Int24Packed:
            destination[0] = static_cast<std::uint8_t>(bits >> 8);
            destination[1] = static_cast<std::uint8_t>(bits >> 16);
            destination[2] = static_cast<std::uint8_t>(bits >> 24);
            break;
        case ExclusiveSampleKind::Int24In32:
        case ExclusiveSampleKind::Int32: {
            const std::uint32_t stored = kind == ExclusiveSampleKind::Int24In32 ? (bits & 0xFFFFFF00u) : bits;
            destination[0] = static_cast<std::uint8_t>(stored);
            destination[1] = static_cast<std::uint8_t>(stored >> 8);
            destination[2] = static_cast<std::uint8_t>(stored >> 16);
            destination[3] = static_cast<std::uint8_t>(stored >> 24);
            break;
        }
        case ExclusiveSampleKind::Float32: {
            const auto sample = static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
            std::uint32_t raw = 0;
            std::memcpy(&raw, &sample, sizeof raw);
            destination[0] = static_cast<std::uint8_t>(raw);
            destination[1] = static_cast<std::uint8_t>(raw >> 8);
            destination[2] = static_cast<std::uint8_t>(raw >> 16);
            destination[3] = static_cast<std::uint8_t>(raw >> 24);
            break;
        }
    }
    return destination + bytesPerSampleOf(kind);
}

}  // namespace torvelina::engine
