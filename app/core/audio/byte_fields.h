/*
 * Assembles big-endian, little-endian and seven-bit numbers from single bytes, so neither the
 * machine's byte order nor alignment matters. The wider readers build on the narrower ones and
 * check no bounds; only the marker comparison tests the length itself.
 */
#pragma once
// Unsigned numbers read out of tag and container headers. Callers check the length first.

#include <QByteArray>

#include <cstdint>

namespace torvelina::audio::bytes {

// The cast to unsigned char keeps bytes above 0x7F from being sign-extended: 0xFF reads as 255,
// not as a huge 32-bit value.
inline std::uint32_t u8(const QByteArray& b, qsizetype at) { return static_cast<unsigned char>(b[at]); }

inline std::uint32_t be24(const QByteArray& b, qsizetype at) {
    return u8(b, at) << 16 | u8(b, at + 1) << 8 | u8(b, at + 2);
}
inline std::uint32_t be32(const QByteArray& b, qsizetype at) { return u8(b, at) << 24 | be24(b, at + 1); }
inline std::uint32_t le32(const QByteArray& b, qsizetype at) {
    return u8(b, at) | u8(b, at + 1) << 8 | u8(b, at + 2) << 16 | u8(b, at + 3) << 24;
}
inline std::uint64_t le64(const QByteArray& b, qsizetype at) {
    // Each half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return std::uint64_t(le32(b, at)) | std::uint64_t(le32(b, at + 4)) << 32;
}
inline std::uint64_t be64(const QByteArray& b, qsizetype at) {
    return std::uint64_t(be32(b, at)) << 32 | std::uint64_t(be32(b, at + 4));
}
// ID3v2 sizes: seven bits of each of four bytes.
inline std::uint32_t syncsafe(const QByteArray& b, qsizetype at) {
    // The top bit of each byte is dropped: 00 00 02 01 gives 2 * 128 + 1 = 257. The largest result
    // is 2^28 - 1.
    return (u8(b, at) & 0x7F) << 21 | (u8(b, at + 1) & 0x7F) << 14 | (u8(b, at + 2) & 0x7F) << 7 |
           (u8(b, at + 3) & 0x7F);
}
inline bool startsWithId(const QByteArray& b, qsizetype at, const char* id, qsizetype idLength) {
    return b.size() >= at + idLength &&
           QByteArrayView(b).sliced(at, idLength) == QByteArrayView(id, idLength);
}

}  // namespace torvelina::audio::bytes
