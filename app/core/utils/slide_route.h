#pragma once
// A page transition that slides the new page in from one edge: 300 ms in, 250 ms back out,
// eased with an ease-out cubic applied to the route's animation value.

#include <QPointF>

class QWidget;

namespace torvelina {

// The edge from which the new page enters.
enum class SlideDirection { right, left, bottom, top };

struct SlideRoute {
    QWidget* page = nullptr;
    SlideDirection direction = SlideDirection::right;

    static constexpr int kForwardMs = 300;
    static constexpr int kReverseMs = 250;

    // The page's offset, in page sizes, where it starts: (+1, 0) for right, (0, +1) for bottom.
    static QPointF startOffset(SlideDirection direction);
    // The offset at an animation value from 0 (closed) to 1 (in place).
    static QPointF offsetAt(SlideDirection direction, double animationValue);
};

}  // namespace torvelina
