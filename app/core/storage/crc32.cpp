#include "app/core/storage/crc32.h"

#include <array>

namespace torvelina::store {
namespace {

// Eight tables so the open of a large box checks eight bytes per step (slicing-by-8); the
// result is bit for bit the byte-at-a-time CRC.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

CrcTables makeTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1U) ? (0xEDB88320U ^ (c >> 1)) : (c >> 1);
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFU];
    }
    return t;
}

const CrcTables& tables() {
    static const CrcTables t = makeTables();
    return t;
}

}  // namespace

std::uint32_t crc32(const unsigned char* data, std::size_t size) noexcept {
    const CrcTables& t = tables();
    std::uint32_t c = 0xFFFFFFFFU;
    while (size >= 8) {
        const std::uint32_t lo = c ^ (std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                      std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24);
        c = t[7][lo & 0xFFU] ^ t[6][(lo >> 8) & 0xFFU] ^ t[5][(lo >> 16) & 0xFFU] ^ t[4][lo >> 24] ^
            t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
        data += 8;
        size -= 8;
    }
    while (size-- > 0) c = t[0][(c ^ *data++) & 0xFFU] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

}  // namespace torvelina::store
