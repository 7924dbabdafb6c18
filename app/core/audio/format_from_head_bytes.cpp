/*
 * Reads sample rate, channel count and bit depth from the head of a file. The name's extension
 * picks the parser, which finds its format chunk and takes rate and channels itself, leaving the
 * depth to the functions that also serve depth-only callers. Without the chunk the answer is
 * empty; with it, each field is judged separately, so one bad value doesn't discard the others.
 */
#include "app/core/audio/format_from_head_bytes.h"

#include "app/core/audio/bit_depth_from_header.h"
#include "app/core/audio/head_fields.h"

namespace torvelina::audio {

namespace {

using namespace head;

std::optional<std::int64_t> channelsWithin(std::uint32_t count) {
    if (count < 1 || count > 8) return std::nullopt;
    return count;
}

// A stored rate of zero is reported as absent, not as 0 Hz.
std::optional<std::int64_t> nonZero(std::uint32_t rate) {
    if (rate == 0) return std::nullopt;
    return rate;
}

HeadFormat flac(QByteArrayView b) {
    if (b.size() < 26 || !markerAt(b, 0, "fLaC")) return kEmptyHeadFormat;
    // STREAMINFO comes first, right after the marker and its 4-byte block header.
    const std::uint32_t w = be32(b, 18);
    // The word packs 20 bits of rate, 3 of channels less one and 5 of depth less one. For
    // 0x0AC442F0 that gives 44100 Hz, 1 + 1 = 2 channels and 15 + 1 = 16 bits.
    return {nonZero((w >> 12) & 0xFFFFF), ((w >> 9) & 0x7) + 1, flacBits(b)};
}

HeadFormat riff(QByteArrayView b) {
    const qsizetype at = findChunk(b, "fmt ", 24);
    if (at < 0) return kEmptyHeadFormat;
    // The depth function repeats this search with the same marker and reach, so all three fields
    // come from one chunk.
    return {nonZero(le32(b, at + kRiffFieldsAt + 4)), channelsWithin(le16(b, at + kRiffFieldsAt + 2)),
            riffBits(b)};
}

HeadFormat wave64(QByteArrayView b) {
    const qsizetype at = findChunk(b, wave64FmtGuid(), kWave64FieldsAt + 15);
    if (at < 0) return kEmptyHeadFormat;
    return {nonZero(le32(b, at + kWave64FieldsAt + 4)), channelsWithin(le16(b, at + kWave64FieldsAt + 2)),
            wave64Bits(b)};
}

// The 80-bit extended float of an AIFF COMM chunk, as a whole number of hertz.
std::optional<std::int64_t> extended80(QByteArrayView b, qsizetype p) {
    if (b.size() < p + 10) return std::nullopt;
    const std::uint32_t exponent = be16(b, p) & 0x7FFF;
    if (exponent == 0) return std::nullopt;
    const std::uint64_t mantissa = be64(b, p + 2);
    // The bounds keep the shift below within 0..63: a smaller exponent means a value under 1, a
    // larger one a value beyond 64 bits.
    if (exponent < 16383 || exponent > 16446) return std::nullopt;
    // The mantissa has 63 bits after its leading bit, hence 16383 + 63 = 16446. For 44100 Hz the
    // exponent is 16398 and the mantissa 0xAC44000000000000; shifting right by 48 leaves 0xAC44 =
    // 44100. Any fraction is cut off.
    const std::uint64_t value = mantissa >> (16446 - exponent);
    if (value < 1 || value > 1000000) return std::nullopt;
    return std::int64_t(value);
}

HeadFormat aiff(QByteArrayView b) {
    // The reach of 26 covers the ten-byte rate at offset 16, which the depth alone would not need.
    const qsizetype at = findChunk(b, "COMM", 26);
    if (at < 0) return kEmptyHeadFormat;
    return {extended80(b, at + 16), channelsWithin(be16(b, at + 8)), aiffBits(b)};
}

}  // namespace

std::optional<QString> headExtension(QStringView name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot is counted: ".aiff" is five characters and passes, while a longer tail such as
    // ".backup" is no extension.
    if (dot < 0 || name.size() - dot > 6) return std::nullopt;
    return name.sliced(dot).toString().toLower();
}

bool znaemPasport(QStringView name) {
    const auto extension = headExtension(name);
    if (!extension) return false;
    // Has to match the branches of formatFromHeadBytes. ".dsf" is absent, although the depth
    // functions accept it.
    for (const char* known : {".flac", ".wav", ".w64", ".aiff", ".aif", ".aifc"})
        if (*extension == QLatin1String(known)) return true;
    return false;
}

HeadFormat formatFromHeadBytes(QStringView name, QByteArrayView head) {
    const auto extension = headExtension(name);
    if (!extension) return kEmptyHeadFormat;
    if (*extension == QLatin1String(".flac")) return flac(head);
    if (*extension == QLatin1String(".wav")) return riff(head);
    // Wave64's fields lie at its own distances: read at RIFF's they would land in the chunk's GUID.
    if (*extension == QLatin1String(".w64")) return wave64(head);
    if (*extension == QLatin1String(".aiff") || *extension == QLatin1String(".aif") ||
        *extension == QLatin1String(".aifc"))
        return aiff(head);
    return kEmptyHeadFormat;
}

}  // namespace torvelina::audio
