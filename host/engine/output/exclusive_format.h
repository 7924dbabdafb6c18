#pragma once
// Sample kinds and stream formats of a bit-perfect (exclusive) output stream, and the choice
// of the best kind a device accepts at a rate.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace torvelina::engine {

// The numeric values are part of the engine's interface (reported and compared as 0..4).
enum class ExclusiveSampleKind : std::uint8_t {
    Int16 = 0,        // S16_LE
    Int24Packed = 1,  // S24_3LE
    Int24In32 = 2,    // S32_LE carrying 24 significant bits
    Int32 = 3,        // S32_LE, 32 significant bits
    Float32 = 4,      // FLOAT_LE
};

// Wherever a kind is chosen or probed: 32-bit integer first, float last.
inline constexpr std::array<ExclusiveSampleKind, 5> kExclusiveKindPreference = {
    ExclusiveSampleKind::Int32, ExclusiveSampleKind::Int24In32, ExclusiveSampleKind::Int24Packed,
    ExclusiveSampleKind::Int16, ExclusiveSampleKind::Float32};

// The rates asked of a device, in the order they are asked.
inline constexpr std::array<std::uint32_t, 8> kExclusiveProbeRatesHz = {44100,  48000,  88200,  96000,
                                                                        176400, 192000, 352800, 384000};

struct ExclusiveFormat {
    std::uint32_t sampleRateHz = 0;
    ExclusiveSampleKind kind = ExclusiveSampleKind::Int16;
    std::uint16_t channels = 2;
    bool operator==(const ExclusiveFormat&) const = default;
};

// What a device accepts in exclusive mode; `probed` is false when the device could not be opened.
struct ExclusiveFormatList {
    bool probed = false;
    std::vector<ExclusiveFormat> formats;  // in probe order
    // Why the device could not be opened (ALSA's error), when it was not probed.
    int openError = 0;
    bool operator==(const ExclusiveFormatList&) const = default;
};

// The first kind in preference order that the list holds for this rate and channel count.
std::optional<ExclusiveSampleKind> bestKind(const ExclusiveFormatList& list, std::uint32_t sampleRateHz,
                                            std::uint16_t channels);

// Reported bit depth: 16, 24, 24, 32, 32 for kinds 0..4; 0 for any other value.
int bitDepthOf(ExclusiveSampleKind kind) noexcept;

// Bytes one sample takes in the device buffer: 2, 3, 4, 4, 4 for kinds 0..4; 0 for any other value.
std::uint32_t bytesPerSampleOf(ExclusiveSampleKind kind) noexcept;

// Name of the kind in the listener's texts ("32 бита целые").
std::string_view sampleKindName(ExclusiveSampleKind kind) noexcept;

}  // namespace torvelina::engine
