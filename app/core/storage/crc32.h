#pragma once
// CRC-32 of IEEE 802.3 (reflected 0xEDB88320, init and final xor 0xFFFFFFFF): the checksum of
// every box frame. Same value as zlib's crc32.

#include <cstddef>
#include <cstdint>

namespace torvelina::store {

std::uint32_t crc32(const unsigned char* data, std::size_t size) noexcept;

}  // namespace torvelina::store
