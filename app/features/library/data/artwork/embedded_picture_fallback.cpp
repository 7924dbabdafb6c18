/*
 * Opens the audio file directly, finds its ID3v2 tag by the rules of the container and hands the
 * tag's bytes to the shared picture parser. The path's ending chooses the reader, and each reader
 * then checks the file's own signature before trusting any offset. A picture that is found goes to
 * the artwork saver, which applies its own size and format checks.
 */
#include "app/features/library/data/artwork/embedded_picture_fallback.h"

#include "app/core/audio/byte_fields.h"
#include "app/features/library/data/artwork/artwork_saver.h"
#include "app/features/library/data/artwork/artwork_vocabulary.h"

#include <QFile>

#include <algorithm>

namespace torvelina::library {
namespace {

using namespace audio::bytes;
using artwork::kSavedPictureMaxBytes;

// The result can be shorter than asked for near the end of the file, and is empty after a failed
// seek or for a length of 0 or less.
QByteArray readAt(QFile& file, qint64 offset, qint64 length) {
    if (length <= 0 || !file.seek(offset)) return {};
    return file.read(length);
}

}  // namespace

std::optional<audio::PicturePair> mp3EmbeddedApic(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray header = file.read(10);
    if (header.size() < 10 || !header.startsWith("ID3")) return std::nullopt;
    // The tag size sits at byte 6 as four bytes of 7 bits each: 00 00 02 01 means 2 * 128 + 1 =
    // 257. It leaves out the 10-byte header, which is why 10 is added for the read.
    const qint64 size = syncsafe(header, 6);
    if (size == 0) return std::nullopt;
    return audio::apicFromId3(readAt(file, 0, std::min<qint64>(size, kSavedPictureMaxBytes) + 10));
}

std::optional<audio::PicturePair> wavEmbeddedApic(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 length = file.size();
    const QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF")) return std::nullopt;
    // The chunks start after "RIFF", the 4-byte size and the 4-byte form type.
    qint64 position = 12;
    while (length >= position + 8) {
        const QByteArray head = readAt(file, position, 8);
        if (head.size() < 8) break;
        const qint64 size = le32(head, 4);
        // A chunk may claim to end one byte past the file and is still accepted; a larger overrun
        // ends the walk.
        if (position + 8 + size > length + 1) break;
        const QByteArray id = head.left(4);
        if (id == "id3 " || id == "ID3 ") {
            return audio::apicFromId3(
                readAt(file, position + 8, std::min<qint64>(size, kSavedPictureMaxBytes)));
        }
        // Chunks are padded to an even length, and the pad byte is not counted in the size: one of
        // 5 bytes at position 12 puts the next at 12 + 8 + 5 + 1 = 26.
        position += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<audio::PicturePair> dsfEmbeddedApic(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray header = file.read(28);
    if (header.size() < 28 || !header.startsWith("DSD ")) return std::nullopt;
    // The last field of the 28-byte header is the tag's offset from the start of the file, with 0
    // for no tag. It is compared as unsigned before the cast, so a huge value is rejected instead
    // of turning negative.
    const std::uint64_t pointer = le64(header, 20);
    const qint64 length = file.size();
    if (pointer == 0 || pointer >= std::uint64_t(length)) return std::nullopt;
    const qint64 at = static_cast<qint64>(pointer);
    // The tag runs to the end of the file, so everything from the offset on is read, up to the
    // cap.
    return audio::apicFromId3(readAt(file, at, std::min<qint64>(length - at, kSavedPictureMaxBytes)));
}

std::optional<QString> embeddedPictureFallback(const QString& path, const QString& artworkDir) {
    const QString lowered = path.toLower();
    std::optional<audio::PicturePair> picture;
    if (lowered.endsWith(QLatin1String(".wav")) || lowered.endsWith(QLatin1String(".w64"))) {
        picture = wavEmbeddedApic(path);
    } else if (lowered.endsWith(QLatin1String(".mp3"))) {
        picture = mp3EmbeddedApic(path);
    } else if (lowered.endsWith(QLatin1String(".dsf"))) {
        picture = dsfEmbeddedApic(path);
    }
    if (!picture) return std::nullopt;
    return saveArtworkBytes(picture->mimeType, picture->bytes, artworkDir);
}

}  // namespace torvelina::library
