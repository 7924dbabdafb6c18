#pragma once
// Unsigned numbers and chunk markers at fixed places of a file head. Callers check the length.

#include <QByteArrayView>

#include <cstdint>

namespace torvelina::audio::head {

inline std::uint32_t u8(QByteArrayView b, qsizetype at) { return static_cast<unsigned char>(b[at]); }
inline std::uint32_t be16(QByteArrayView b, qsizetype at) { return u8(b, at) << 8 | u8(b, at + 1); }
inline std::uint32_t le16(QByteArrayView b, qsizetype at) { return u8(b, at) | u8(b, at + 1) << 8; }
inline std::uint32_t be32(QByteArrayView b, qsizetype at) { return be16(b, at) << 16 | be16(b, at + 2); }
inline std::uint32_t le32(QByteArrayView b, qsizetype at) { return le16(b, at) | le16(b, at + 2) << 16; }
inline std::uint64_t be64(QByteArrayView b, qsizetype at) {
    return std::uint64_t(be32(b, at)) << 32 | be32(b, at + 4);
}

inline bool markerAt(QByteArrayView b, qsizetype at, QByteArrayView marker) {
    return at >= 0 && at + marker.size() <= b.size() && b.sliced(at, marker.size()) == marker;
}

// The first i with `marker` at i and i + reach < size (the fields read after it fit); -1 if none.
inline qsizetype findChunk(QByteArrayView b, QByteArrayView marker, qsizetype reach) {
    for (qsizetype i = 0; i + reach < b.size(); ++i)
        if (markerAt(b, i, marker)) return i;
    return -1;
}

// A Wave64 file names its chunks by GUIDs; the fmt chunk's is "fmt " followed by these 12 bytes.
inline constexpr char kWave64FmtGuid[16] = {'f',  'm',  't',  ' ',  '\xF3', '\xAC', '\xD3', '\x11',
                                            '\x8C', '\xD1', '\x00', '\xC0', '\x4F', '\x8E', '\xDB', '\x8A'};
inline QByteArrayView wave64FmtGuid() { return QByteArrayView(kWave64FmtGuid, 16); }

// Offsets from a found marker: RIFF's fmt fields follow its 8-byte chunk header; Wave64's follow
// a 16-byte GUID and an 8-byte size.
inline constexpr qsizetype kRiffFieldsAt = 8;
inline constexpr qsizetype kWave64FieldsAt = 24;

}  // namespace torvelina::audio::head
