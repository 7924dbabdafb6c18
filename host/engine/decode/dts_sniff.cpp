/*
 * Decides from the first bytes of a file whether a WAV container carries DTS. The file variant
 * reads the head and passes it to the byte check, which walks the RIFF chunks to the data chunk
 * and compares what follows its zero padding with the known sync patterns.
 */
#include "host/engine/decode/dts_sniff.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace torvelina::engine {
namespace {

uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool startsWithDtsSync(const uint8_t* p) {
    static constexpr std::array<std::array<uint8_t, 4>, 4> kSyncWords{{
        {0xFF, 0x1F, 0x00, 0xE8},
        {0x1F, 0xFF, 0xE8, 0x00},
        {0xFE, 0x7F, 0x01, 0x80},
        {0x7F, 0xFE, 0x80, 0x01},
    }};
    for (const auto& sync : kSyncWords) {
        if (std::memcmp(p, sync.data(), sync.size()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool looksLikeDtsInWav(const uint8_t* bytes, size_t size) {
    // The length test comes first so that neither comparison reads past the bytes given.
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0 ||
        size < 20) {
        return false;
    }
    size_t offset = 12;
    while (offset + 8 <= size) {
        const uint64_t chunkSize = littleEndian32(bytes + offset + 4);
        if (std::memcmp(bytes + offset, "data", 4) == 0) {
            size_t at = offset + 8;
            // Zeros are skipped in pairs, so a sync pattern is found only at an even distance from
            // the start of the data.
            while (at + 2 <= size && bytes[at] == 0 && bytes[at + 1] == 0) {
                at += 2;
            }
            return at + 4 <= size && startsWithDtsSync(bytes + at);
        }
        // RIFF pads chunks of odd size by one byte. A 16-byte chunk at offset 12 leads to 36, a
        // 17-byte one to 38. The 64-bit sum cannot wrap for a huge size field.
        const uint64_t next = offset + 8 + chunkSize + (chunkSize & 1);
        if (next > size) {
            return false;
        }
        offset = static_cast<size_t>(next);
    }
    return false;
}

bool isDtsInWavFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::vector<uint8_t> head(kDtsSniffBytes);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer is judged by the bytes really read.
    return looksLikeDtsInWav(head.data(), static_cast<size_t>(file.gcount()));
}

}  // namespace torvelina::engine
