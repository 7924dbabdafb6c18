#pragma once
// The leather texture of the default skin: speckles and faint creases from a generator seeded
// afresh for every painting, so one size always gives one pattern.

#include <QImage>
#include <QSizeF>

class QPainter;

namespace torvelina {

// floor(w x h x 0.008) speckles for an area of w x h units.
int leatherSpeckleCount(double width, double height);
inline constexpr int kLeatherCreaseCount = 30;

// Paints the texture over (0, 0, size) with the given intensity (the speckles' opacity scale).
void paintLeatherTexture(QPainter& painter, QSizeF size, double intensity);

// The texture as a transparent image of `size` units at `devicePixelRatio`.
QImage renderLeatherTexture(QSizeF size, double intensity, double devicePixelRatio = 1.0);

}  // namespace torvelina
