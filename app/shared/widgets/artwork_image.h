#pragma once
// Album artwork decoded for a small square: scaled while decoding so that its shorter side is
// `side` pixels (never enlarged), turned as the file says. A null image when the file cannot be
// decoded.

#include <QImage>
#include <QString>

namespace torvelina {

QImage decodeArtwork(const QString& path, int side);

}  // namespace torvelina
