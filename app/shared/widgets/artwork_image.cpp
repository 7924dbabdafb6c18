/*
 * Reads a picture and shrinks it only when its shorter side exceeds `side`: 1200 by 800 with
 * `side` 100 comes out as 150 by 100.
 */
#include "app/shared/widgets/artwork_image.h"

#include <QImageReader>

#include <algorithm>

namespace torvelina {

QImage decodeArtwork(const QString& path, int side) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && std::min(full.width(), full.height()) > side) {
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

}  // namespace torvelina
