#pragma once
// The attached picture of an ID3v2 tag held in memory, and the image signatures a picture must
// carry before anyone stores or shows it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace torvelina::audio {

// A picture as its container holds it: the MIME type the container names and the bytes.
struct PicturePair {
    QString mimeType;
    QByteArray bytes;
    bool operator==(const PicturePair&) const = default;
};

// The first APIC (v2.3, v2.4) or PIC (v2.2) frame of one complete tag, its 10-byte header
// included; later picture frames are never looked at.
std::optional<PicturePair> apicFromId3(const QByteArray& tag);

// At least 12 bytes beginning with a PNG, JPEG, RIFF (WebP), GIF or BMP signature.
bool looksLikeImage(const QByteArray& bytes);

}  // namespace torvelina::audio
