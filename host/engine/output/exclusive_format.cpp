/*
 * Matches a device's accepted formats against the preferred sample kinds, and maps each kind to
 * its reported depth, its size in the buffer and its display name.
 */
#include "host/engine/output/exclusive_format.h"

#include <algorithm>

namespace torvelina::engine {

// Walks the kinds on the outside and the list on the inside, so preference outranks probe order:
// with Int16 and Int24In32 both listed at 44100 Hz stereo, Int24In32 wins. An empty list gives
// nullopt.
std::optional<ExclusiveSampleKind> bestKind(const ExclusiveFormatList& list, std::uint32_t sampleRateHz,
                                            std::uint16_t channels) {
    for (ExclusiveSampleKind kind : kExclusiveKindPreference) {
        const ExclusiveFormat wanted{sampleRateHz, kind, channels};
        if (std::find(list.formats.begin(), list.formats.end(), wanted) != list.formats.end()) {
            return kind;
        }
    }
    return std::nullopt;
}

int bitDepthOf(ExclusiveSampleKind kind) noexcept {
    switch (kind) {
        case ExclusiveSampleKind::Int16:
            return 16;
        case ExclusiveSampleKind::Int24Packed:
            return 24;
        case ExclusiveSampleKind::Int24In32:
            // Counts significant bits only; the same sample still takes 4 bytes in the buffer.
            return 24;
        case ExclusiveSampleKind::Int32:
            return 32;
        case ExclusiveSampleKind::Float32:
            return 32;
    }
    return 0;
}

std::uint32_t bytesPerSampleOf(ExclusiveSampleKind kind) noexcept {
    switch (kind) {
        case ExclusiveSampleKind::Int16:
            return 2;
        case ExclusiveSampleKind::Int24Packed:
            return 3;
        case ExclusiveSampleKind::Int24In32:
        case ExclusiveSampleKind::Int32:
        case ExclusiveSampleKind::Float32:
            return 4;
    }
    // Reached only by a value cast from outside the enum; ExclusiveModeOutput::open relies on this
    // 0 to refuse such a kind.
    return 0;
}

std::string_view sampleKindName(ExclusiveSampleKind kind) noexcept {
    switch (kind) {
        case ExclusiveSampleKind::Int16:
            return "16 бит";
        case ExclusiveSampleKind::Int24Packed:
            return "24 бита (упакованные)";
        case ExclusiveSampleKind::Int24In32:
            return "24 бита в 32";
        case ExclusiveSampleKind::Int32:
            return "32 бита целые";
        case ExclusiveSampleKind::Float32:
            return "32 бита float";
    }
    return {};
}

}  // namespace torvelina::engine
