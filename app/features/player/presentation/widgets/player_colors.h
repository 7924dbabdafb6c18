#pragma once
// Colour steps the player page's painters share.

#include <QColor>

#include <algorithm>

namespace torvelina::player {

// The colour at `share` of its own opacity.
inline QColor fadedBy(QColor color, double share) {
    color.setAlphaF(float(std::clamp(color.alphaF() * share, 0.0, 1.0)));
    return color;
}

// The colour at `opacity`, whatever its own.
inline QColor atOpacity(QColor color, double opacity) {
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

}  // namespace torvelina::player
