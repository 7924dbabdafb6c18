#pragma once
// File heads built byte by byte for the format parsers: FLAC's STREAMINFO, a RIFF WAV, a Wave64,
// an AIFF and a DSF header, with the fields a test names.

#include <QByteArray>

#include <cstdint>

namespace torvelina::testing {

inline void putBe(QByteArray& b, qsizetype at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((value >> (8 * (bytes - 1 - i))) & 0xFF);
}
inline void putLe(QByteArray& b, qsizetype at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((value >> (8 * i)) & 0xFF);
}

// "fLaC", a STREAMINFO block header and the block: rate, channels and bits in their bit fields.
inline QByteArray flacHead(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits, qsizetype size = 42) {
    QByteArray b(size, '\0');
    b.replace(0, 4, "fLaC");
    if (size >= 8) putBe(b, 4, 0x00000022, 4);
    if (size >= 22) {
        const std::uint32_t w = (rate & 0xFFFFF) << 12 | ((channels - 1) & 0x7) << 9 | ((bits - 1) & 0x1F) << 4;
        putBe(b, 18, w, 4);
    }
    return b;
}

// The PCM fields of a fmt chunk, the same in RIFF and Wave64: format tag, channels, rate, byte
// rate, block size, bits.
inline void putPcmFields(QByteArray& b, qsizetype at, std::uint32_t rate, std::uint32_t channels, std::uint32_t bits) {
    putLe(b, at, 1, 2);
    putLe(b, at + 2, channels, 2);
    putLe(b, at + 4, rate, 4);
    putLe(b, at + 8, std::uint64_t(rate) * channels * bits / 8, 4);
    putLe(b, at + 12, channels * bits / 8, 2);
    putLe(b, at + 14, bits, 2);
}

// A RIFF WAV head with its "fmt " chunk at 12 and `padding` zero bytes of "data" after it.
inline QByteArray wavHead(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits, qsizetype padding = 8) {
    QByteArray b(36 + padding, '\0');
    b.replace(0, 4, "RIFF");
    b.replace(8, 4, "WAVE");
    b.replace(12, 4, "fmt ");
    putLe(b, 16, 16, 4);
    putPcmFields(b, 20, rate, channels, bits);
    return b;
}

// A Wave64 head: the riff and wave GUIDs, then the fmt chunk's GUID, its 8-byte size and fields.
inline QByteArray wave64Head(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits) {
    static const char riffGuid[16] = {'r', 'i', 'f', 'f', '\x2E', '\x91', '\xCF', '\x11',
                                      '\xA5', '\xD6', '\x28', '\xDB', '\x04', '\xC1', '\x00', '\x00'};
    static const char waveGuid[16] = {'w', 'a', 'v', 'e', '\xF3', '\xAC', '\xD3', '\x11',
                                      '\x8C', '\xD1', '\x00', '\xC0', '\x4F', '\x8E', '\xDB', '\x8A'};
    static const char fmtGuid[16] = {'f', 'm', 't', ' ', '\xF3', '\xAC', '\xD3', '\x11',
                                     '\x8C', '\xD1', '\x00', '\xC0', '\x4F', '\x8E', '\xDB', '\x8A'};
    QByteArray b(40 + 40 + 16, '\0');
    b.replace(0, 16, QByteArray(riffGuid, 16));
    putLe(b, 16, 1000, 8);
    b.replace(24, 16, QByteArray(waveGuid, 16));
    b.replace(40, 16, QByteArray(fmtGuid, 16));
    putLe(b, 56, 40, 8);
    putPcmFields(b, 64, rate, channels, bits);
    return b;
}

// The 80-bit extended number of a whole value: exponent 16383 + its top bit, mantissa normalised.
inline void putExtended80(QByteArray& b, qsizetype at, std::uint64_t value) {
    int top = 63;
    while (top > 0 && !(value >> top & 1)) --top;
    putBe(b, at, 16383 + top, 2);
    putBe(b, at + 2, value << (63 - top), 8);
}

// "FORM", "AIFF" and a COMM chunk at 12: channels, frames, bits and the rate as an extended number.
inline QByteArray aiffHead(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits, qsizetype padding = 8) {
    QByteArray b(38 + padding, '\0');
    b.replace(0, 4, "FORM");
    b.replace(8, 4, "AIFF");
    b.replace(12, 4, "COMM");
    putBe(b, 16, 18, 4);
    putBe(b, 20, channels, 2);
    putBe(b, 22, 1000, 4);
    putBe(b, 26, bits, 2);
    putExtended80(b, 28, rate);
    return b;
}

// The first 80 bytes of a DSF file: the "DSD " chunk and the "fmt " chunk at 28.
inline QByteArray dsfHead(std::uint32_t rate, std::uint32_t channels) {
    QByteArray b(80, '\0');
    b.replace(0, 4, "DSD ");
    putLe(b, 4, 28, 8);
    b.replace(28, 4, "fmt ");
    putLe(b, 32, 52, 8);
    putLe(b, 40, 1, 4);
    putLe(b, 48, 2, 4);
    putLe(b, 52, channels, 4);
    putLe(b, 56, rate, 4);
    putLe(b, 60, 1, 4);
    return b;
}

}  // namespace torvelina::testing
