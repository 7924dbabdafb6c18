/*
 * Walks the frames of an ID3v2 tag and decodes the text of its lyrics frame. id3v2TagLength checks
 * the header and yields the total length, which lyricsFromId3 uses as the bound for every frame.
 * The content of the first match goes to decodeLyricsFrame, which steps over the descriptor and
 * decodes the rest by the encoding byte. A bad size ends the walk without a result.
 */
#include "app/core/audio/id3_lyrics.h"

#include "app/core/audio/byte_fields.h"

#include <QStringDecoder>

namespace torvelina::audio {
namespace {

using namespace bytes;

constexpr qsizetype kHeaderBytes = 10;

// UTF-16 up to the first code unit 0; a stray last byte is left out.
QString decodeUtf16(QByteArrayView data, bool bigEndian) {
    QString out;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const auto a = static_cast<unsigned char>(data[i]);
        const auto b = static_cast<unsigned char>(data[i + 1]);
        const char16_t unit = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
        if (unit == 0) break;
        out.append(QChar(unit));
    }
    return out;
}

std::optional<QString> decodeLyricsFrame(QByteArrayView content) {
    const qsizetype n = content.size();
    // Byte 0 is the encoding and bytes 1 to 3 are the language, so the descriptor starts at 4.
    if (n <= 4) return std::nullopt;
    const int encoding = static_cast<unsigned char>(content[0]);
    qsizetype lyricsAt = -1;
    if (encoding == 0 || encoding == 3) {
        const qsizetype zero = content.indexOf('\0', 4);
        if (zero >= 0) lyricsAt = zero + 1;
    } else {
        // Two-byte steps keep the search on code units. An empty descriptor with its byte order
        // mark, FF FE 00 00, matches at i = 6, so the lyrics start at 8.
        for (qsizetype i = 4; i + 1 < n; i += 2) {
            if (content[i] == '\0' && content[i + 1] == '\0') {
                lyricsAt = i + 2;
                break;
            }
        }
    }
    if (lyricsAt < 0 || lyricsAt >= n) return std::nullopt;
    const QByteArrayView text = content.sliced(lyricsAt);
    switch (encoding) {
        case 0:
            return QString::fromLatin1(text);
        case 1: {
            const auto first = static_cast<unsigned char>(text[0]);
            const auto second = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
            if (first == 0xFF && second == 0xFE) return decodeUtf16(text.sliced(2), false);
            if (first == 0xFE && second == 0xFF) return decodeUtf16(text.sliced(2), true);
            // Without a byte order mark the units are read as big-endian.
            return decodeUtf16(text, true);
        }
        case 2:
            return decodeUtf16(text, true);
        default:
            return QString::fromUtf8(text);  // malformed sequences become U+FFFD
    }
}

}  // namespace

std::optional<std::int64_t> id3v2TagLength(const QByteArray& firstBytes) {
    if (firstBytes.size() < kHeaderBytes || !firstBytes.startsWith("ID3")) return std::nullopt;
    const std::int64_t size = syncsafe(firstBytes, 6);
    if (size <= 0) return std::nullopt;
    // The stored size leaves out the header: size bytes 00 00 02 01 mean 2 * 128 + 1 = 257, so the
    // result is 267.
    return size + kHeaderBytes;
}

std::optional<QString> lyricsFromId3(const QByteArray& tag) {
    const std::optional<std::int64_t> length = id3v2TagLength(tag);
    if (!length || tag.size() < *length) return std::nullopt;
    const std::int64_t tagSize = *length - kHeaderBytes;
    const int version = static_cast<unsigned char>(tag[3]);
    const bool shortFrames = version == 2;
    const std::int64_t frameHeader = shortFrames ? 6 : 10;

    std::int64_t offset = kHeaderBytes;
    while (offset < tagSize) {
        if (offset + frameHeader > *length) return std::nullopt;
        const auto at = qsizetype(offset);
        if (!shortFrames && tag[at] == '\0') return std::nullopt;  // padding
        // Only v2.4 stores seven bits per byte here: 00 00 01 00 is 128 in v2.4 but 256 in v2.3.
        const std::int64_t size =
            shortFrames ? std::int64_t(be24(tag, at + 3))
                        : std::int64_t(version == 4 ? syncsafe(tag, at + 4) : be32(tag, at + 4));
        // Padding in a v2.2 tag ends the walk here, as it reads as size 0. The upper bound keeps
        // the slice below inside the tag.
        if (size < 1 || offset + frameHeader + size > *length) return std::nullopt;
        const bool lyrics = shortFrames ? startsWithId(tag, at, "ULT", 3) : startsWithId(tag, at, "USLT", 4);
        if (lyrics) {
            return decodeLyricsFrame(
                QByteArrayView(tag).sliced(at + qsizetype(frameHeader), qsizetype(size)));
        }
        offset += frameHeader + size;
    }
    return std::nullopt;
}

}  // namespace torvelina::audio
