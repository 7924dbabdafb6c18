#pragma once
// The program's own icon as the stand-in picture of a track or album without artwork, drawn
// once per size in device pixels and kept.

#include <QImage>

namespace torvelina {

// The icon centred on a transparent square `side` logical pixels wide at `ratio`; a null image
// when the icon cannot be drawn.
QImage placeholderArt(int side, qreal ratio);

}  // namespace torvelina
