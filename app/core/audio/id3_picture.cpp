/*
 * Extracts the first attached picture from an ID3v2 tag and tests whether bytes begin like an
 * image. apicFromId3 restores the body if the header flags it as unsynchronised, steps over an
 * extended header and walks the frames; pictureFromFrame then splits the matching frame into MIME
 * type and data. The two public functions are independent, so a returned picture has not been
 * through looksLikeImage.
 */
#include "app/core/audio/id3_picture.h"

#include "app/core/audio/byte_fields.h"

#include <cstdint>

namespace torvelina::audio {
namespace {

using namespace bytes;

// Unsynchronisation put a 0x00 after every 0xFF that could be mistaken for a sync word.
QByteArray undoUnsynchronisation(const QByteArray& body) {
    QByteArray out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        // The test looks at the input, not the output, so just one zero goes for each 0xFF: FF 00
        // 00 becomes FF 00.
        if (body[i] == '\0' && i > 0 && static_cast<unsigned char>(body[i - 1]) == 0xFF) continue;
        out.append(body[i]);
    }
    return out;
}

std::optional<PicturePair> pictureFromFrame(const QByteArray& content, bool isApic) {
    const int encoding = static_cast<unsigned char>(content[0]);
    QString mimeType;
    qsizetype pictureTypeAt = 0;
    if (isApic) {
        const qsizetype zero = content.indexOf('\0', 1);
        const qsizetype mimeEnd = zero < 0 ? content.size() : zero;
        mimeType = QString::fromLatin1(content.constData() + 1, mimeEnd - 1);
        // With encoding 0, "image/png" and an empty description, the MIME type ends at 10, the
        // picture type is at 11, the description's zero at 12 and the data starts at 13.
        pictureTypeAt = zero < 0 ? content.size() : zero + 1;
        if (pictureTypeAt >= content.size()) return std::nullopt;
    } else {
        // The v2.2 layout has a fixed three-letter format in bytes 1 to 3 and the picture type in
        // byte 4, hence at least 5 bytes.
        if (content.size() < 5) return std::nullopt;
        const QString format = QString::fromLatin1(content.constData() + 1, 3).toUpper();
        mimeType =
            format == QLatin1String("PNG") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
        pictureTypeAt = 4;
    }

    const qsizetype descriptionAt = pictureTypeAt + 1;
    // Starting at the end makes a description without a terminator count as no picture.
    qsizetype dataAt = content.size();
    if (encoding == 1 || encoding == 2) {
        // UTF-16: only a zero pair on a code-unit boundary ends the description.
        for (qsizetype i = descriptionAt; i + 1 < content.size(); i += 2) {
            if (content[i] == '\0' && content[i + 1] == '\0') {
                dataAt = i + 2;
                break;
            }
        }
    } else {
        const qsizetype zero = content.indexOf('\0', descriptionAt);
        if (zero >= 0) dataAt = zero + 1;
    }
    if (dataAt >= content.size()) return std::nullopt;
    return PicturePair{mimeType, content.mid(dataAt)};
}

}  // namespace

std::optional<PicturePair> apicFromId3(const QByteArray& tag) {
    if (tag.size() < 10 || !tag.startsWith("ID3")) return std::nullopt;
    const int version = static_cast<unsigned char>(tag[3]);
    if (version < 2 || version > 4) return std::nullopt;
    const unsigned flags = static_cast<unsigned char>(tag[5]);

    // The size in the tag header is not read: the end of the given bytes is taken as the end of
    // the tag.
    QByteArray body = tag.mid(10);
    if (flags & 0x80) body = undoUnsynchronisation(body);

    std::int64_t position = 0;
    if ((version == 3 || version == 4) && (flags & 0x40) && body.size() >= 4) {
        // The v2.4 size counts its own four bytes and the v2.3 size does not, so a stored 6 puts
        // the first frame at 6 or at 10.
        position = version == 4 ? std::int64_t(syncsafe(body, 0)) : std::int64_t(be32(body, 0)) + 4;
    }

    const std::int64_t headerSize = version == 2 ? 6 : 10;
    const std::int64_t bodySize = body.size();
    while (true) {
        if (position + headerSize > bodySize || body[qsizetype(position)] == '\0') return std::nullopt;
        std::int64_t size = 0;
        QByteArray id;
        if (version == 2) {
            id = body.mid(position, 3);
            size = be24(body, position + 3);
        } else {
            id = body.mid(position, 4);
            size = version == 3 ? be32(body, position + 4) : syncsafe(body, position + 4);
        }
        const std::int64_t end = position + headerSize + size;
        // A frame has at least one byte, which pictureFromFrame relies on when it reads the
        // encoding without a check.
        if (size < 1 || end > bodySize) return std::nullopt;
        if (id == "APIC" || id == "PIC") {
            return pictureFromFrame(body.mid(position + headerSize, size), id == "APIC");
        }
        position = end;
    }
}

bool looksLikeImage(const QByteArray& bytes) {
    // This also keeps the indexing below in range, as the longest signature takes three bytes.
    if (bytes.size() < 12) return false;
    const auto starts = [&](std::initializer_list<unsigned char> signature) {
        qsizetype i = 0;
        for (unsigned char expected : signature) {
            if (static_cast<unsigned char>(bytes[i++]) != expected) return false;
        }
        return true;
    };
    return starts({0x89, 0x50, 0x4E}) || starts({0xFF, 0xD8, 0xFF}) || starts({0x52, 0x49, 0x46}) ||
           starts({0x47, 0x49, 0x46}) || starts({0x42, 0x4D});
}

}  // namespace torvelina::audio
