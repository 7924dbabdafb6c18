/*
 * Assembles tag and container bytes by hand, without a tag library. The integer helpers turn a
 * number into bytes of a set order and width, and the builders for ID3, RIFF and FLAC join those
 * with their content. Sizes are taken from the content passed in, so nested pieces are built from
 * the inside out: picture content, then frame, then tag.
 */
#include "tests/library/support/tag_bytes.h"

namespace torvelina::testing {
namespace {

QByteArray bytesOf(std::initializer_list<std::uint32_t> values) {
    QByteArray b;
    // The mask keeps the low byte, so callers may pass a shifted value with higher bits still set.
    for (std::uint32_t v : values) b.append(char(v & 0xFF));
    return b;
}

}  // namespace

QByteArray be16(std::uint32_t v) { return bytesOf({v >> 8, v}); }
QByteArray be24(std::uint32_t v) { return bytesOf({v >> 16, v >> 8, v}); }
QByteArray be32(std::uint32_t v) { return bytesOf({v >> 24, v >> 16, v >> 8, v}); }
QByteArray be64(std::uint64_t v) { return be32(std::uint32_t(v >> 32)) + be32(std::uint32_t(v)); }
QByteArray le32(std::uint32_t v) { return bytesOf({v, v >> 8, v >> 16, v >> 24}); }
QByteArray le64(std::uint64_t v) { return le32(std::uint32_t(v)) + le32(std::uint32_t(v >> 32)); }
// Seven bits go in each byte, the top bit staying clear: 300 becomes 00 00 02 2C, as 2 * 128 + 44.
// Values of 2^28 and above lose their high bits.
QByteArray syncsafe(std::uint32_t v) {
    return bytesOf({(v >> 21) & 0x7F, (v >> 14) & 0x7F, (v >> 7) & 0x7F, v & 0x7F});
}

QByteArray fakeJpeg(int size, char fill) {
    // The signature's length is given outright, and `size` counts it. A size below 4 still yields
    // the four signature bytes.
    QByteArray b("\xFF\xD8\xFF\xE0", 4);
    b.append(QByteArray(size - 4, fill));
    return b;
}

QByteArray fakePng(int size, char fill) {
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    b.append(QByteArray(size - 8, fill));
    return b;
}

QByteArray id3Frame(int version, const QByteArray& id, const QByteArray& content) {
    // Version 2.2 has a three-byte size and no flags, so the content follows at once.
    if (version == 2) return id + be24(std::uint32_t(content.size())) + content;
    // Version 2.4 stores the frame size as syncsafe and 2.3 as a plain integer. The two agree up
    // to 127, so just larger frames show a reader that mixes them up.
    const QByteArray size =
        version == 4 ? syncsafe(std::uint32_t(content.size())) : be32(std::uint32_t(content.size()));
    return id + size + QByteArray(2, '\0') + content;
}

QByteArray apicContent(const QByteArray& mime, int pictureType, int encoding, const QByteArray& description,
                       const QByteArray& data) {
    QByteArray c;
    c.append(char(encoding));
    c.append(mime);
    // The MIME type gets its terminator here, while the description must bring its own, whose
    // width depends on the encoding.
    c.append('\0');
    c.append(char(pictureType));
    c.append(description);
    c.append(data);
    return c;
}

QByteArray picContent(const QByteArray& format, int pictureType, const QByteArray& description,
                      const QByteArray& data) {
    QByteArray c;
    c.append('\0');
    // The image format in this older frame has a fixed three characters and therefore no
    // terminator.
    c.append(format);
    c.append(char(pictureType));
    c.append(description);
    c.append(data);
    return c;
}

QByteArray id3Tag(int version, int flags, const QByteArray& body) {
    QByteArray tag("ID3");
    tag.append(char(version));
    tag.append('\0');
    tag.append(char(flags));
    tag.append(syncsafe(std::uint32_t(body.size())));
    tag.append(body);
    return tag;
}

QByteArray riffChunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id + le32(std::uint32_t(body.size())) + body;
    // RIFF chunks start on even offsets. The pad byte is not counted in the size: a body of 3
    // bytes says 3 but fills 4.
    if (body.size() % 2) c.append('\0');
    return c;
}

QByteArray flacBlock(int type, bool last, const QByteArray& body) {
    QByteArray b;
    // The top bit marks the last metadata block and the other seven hold the type: type 4 as the
    // last block gives 0x84.
    b.append(char((last ? 0x80 : 0) | type));
    b.append(be24(std::uint32_t(body.size())));
    return b + body;
}

QByteArray flacPictureBody(int pictureType, const QByteArray& mime, const QByteArray& data) {
    QByteArray b = be32(std::uint32_t(pictureType)) + be32(std::uint32_t(mime.size())) + mime;
    const QByteArray description("d");
    b += be32(std::uint32_t(description.size())) + description;
    // Width, height, colour depth and palette size are fixed and need not match the picture data.
    b += be32(600) + be32(600) + be32(24) + be32(0);
    b += be32(std::uint32_t(data.size())) + data;
    return b;
}

}  // namespace torvelina::testing
