/*
 * Checks an embedded picture, names it by its digest and writes it into the artwork folder, unless
 * a file of that name is already there. The name is settled before any decoding, so a known
 * picture costs only a hash and a status check. Large pictures pass through the shrinking step;
 * the others are stored byte for byte.
 */
#include "app/features/library/data/artwork/artwork_saver.h"

#include "app/core/audio/id3_picture.h"
#include "app/features/library/data/artwork/artwork_vocabulary.h"
#include "app/features/library/data/files/file_status.h"
#include "app/features/library/domain/library_path.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace torvelina::library {

using namespace artwork;

QString artworkExtension(const QString& mimeType) {
    const QString lowered = mimeType.toLower();
    if (lowered.contains(QLatin1String("png"))) return QStringLiteral("png");
    if (lowered.contains(QLatin1String("webp"))) return QStringLiteral("webp");
    if (lowered.contains(QLatin1String("gif"))) return QStringLiteral("gif");
    if (lowered.contains(QLatin1String("bmp"))) return QStringLiteral("bmp");
    return QStringLiteral("jpg");
}

std::optional<QByteArray> shrinkArtwork(const QByteArray& bytes) {
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setAutoTransform(true);  // the stored orientation first
    const QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;

    // The longer side is fixed and the other follows in proportion: 3000 by 2000 becomes 1200 by
    // 800, since 2000 * 1200 / 3000 is 800. A square takes the second branch.
    QSize size;
    if (image.width() < image.height()) {
        size = QSize(int(std::lround(double(image.width()) * kShrunkLongerSidePixels / image.height())),
                     kShrunkLongerSidePixels);
    } else {
        size = QSize(kShrunkLongerSidePixels,
                     int(std::lround(double(image.height()) * kShrunkLongerSidePixels / image.width())));
    }
    // In a very narrow picture the shorter side can round to 0, as with 4000 by 1, so it is raised
    // to 1 pixel. The proportions are already in the size, hence the aspect ratio is ignored here.
    const QImage scaled =
        image.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::FastTransformation);

    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpg");
    writer.setQuality(kShrunkJpegQuality);
    // JPEG has no transparency, so the alpha channel is dropped before writing.
    if (!writer.write(scaled.convertToFormat(QImage::Format_RGB888))) return std::nullopt;
    return out;
}

std::optional<QString> saveArtworkBytes(const QString& mimeType, const QByteArray& bytes,
                                        const QString& artworkDir, const AtomicWriteOptions& write) {
    if (bytes.isEmpty() || bytes.size() > kSavedPictureMaxBytes || !audio::looksLikeImage(bytes)) {
        return std::nullopt;
    }
    // A picture of exactly 4 MiB is still stored unchanged.
    const bool shrink = bytes.size() > kShrinkAboveBytes;
    // The digest is taken from the original bytes, even when a shrunk copy gets stored. That lets
    // the next scan find the file without decoding and shrinking the picture again.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    // The ending has to match what is written, and a shrunk picture is a JPEG whatever its MIME
    // type said.
    const QString name = QStringLiteral("cover_") + digest + QLatin1Char('.') +
                         (shrink ? QStringLiteral("jpg") : artworkExtension(mimeType));
    const QString target = joinPath(artworkDir, name);

    // Covers are only ever renamed into place whole, so a present file is a complete one.
    if (const auto existing = fileStatus(target); existing && existing->sizeBytes > 0) return target;

    // A large picture that cannot be decoded is not saved at all, rather than stored at full size.
    std::optional<QByteArray> data = shrink ? shrinkArtwork(bytes) : std::optional<QByteArray>(bytes);
    if (!data || data->isEmpty()) return std::nullopt;
    if (!writeFileAtomically(target, *data, write)) return std::nullopt;
    return target;
}

std::optional<QString> saveDesktopArtwork(const std::vector<TagPicture>& pictures,
                                          const QString& artworkDir) {
    if (pictures.empty()) return std::nullopt;
    // This points into the caller's vector, so no picture bytes are copied while choosing. The
    // first front cover wins, and no other picture is tried if the chosen one is refused.
    const TagPicture* chosen = &pictures.front();
    for (const TagPicture& picture : pictures) {
        if (picture.pictureType == kFrontCoverPictureType) {
            chosen = &picture;
            break;
        }
    }
    return saveArtworkBytes(chosen->mimeType, chosen->bytes, artworkDir);
}

}  // namespace torvelina::library
