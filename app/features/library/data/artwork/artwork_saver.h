#pragma once
// Embedded pictures saved into the artwork folder under the SHA-1 digest of their bytes, so a
// picture shared by a whole album, or met again by the next scan, is written once. Pictures
// above 4 MiB are shrunk to a 1200-pixel JPEG on the way.

#include "app/core/utils/atomic_file_write.h"
#include "app/features/library/data/tags/audio_tags.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace torvelina::library {

// "png", "webp", "gif", "bmp" by what the MIME text contains; "jpg" otherwise.
QString artworkExtension(const QString& mimeType);

// The picture with its stored orientation applied, scaled nearest-neighbour so that its longer
// side is 1200 pixels, as a JPEG of quality 88; nothing when it cannot be decoded.
std::optional<QByteArray> shrinkArtwork(const QByteArray& bytes);

// The saved file's path, or nothing when the bytes are no usable picture or cannot be written.
std::optional<QString> saveArtworkBytes(const QString& mimeType, const QByteArray& bytes,
                                        const QString& artworkDir, const AtomicWriteOptions& write = {});

// The front cover among the tag reader's pictures (else the first), saved as above.
std::optional<QString> saveDesktopArtwork(const std::vector<TagPicture>& pictures, const QString& artworkDir);

}  // namespace torvelina::library
