/*
 * Places a sliding page by a start offset one page size beyond the chosen edge, shrunk towards
 * zero as the eased animation value rises.
 */
#include "app/core/utils/slide_route.h"

#include <QEasingCurve>

#include <algorithm>

namespace torvelina {

QPointF SlideRoute::startOffset(SlideDirection direction) {
    switch (direction) {
        case SlideDirection::right:
            return {1, 0};
        case SlideDirection::left:
            return {-1, 0};
        case SlideDirection::bottom:
            return {0, 1};
        case SlideDirection::top:
            return {0, -1};
    }
    return {1, 0};
}

QPointF SlideRoute::offsetAt(SlideDirection direction, double animationValue) {
    // Ease-out cubic at 0.5 gives 0.875, so a page from the right then has 0.125 of its width left
    // to go.
    const double eased =
        QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(animationValue, 0.0, 1.0));
    return startOffset(direction) * (1.0 - eased);
}

}  // namespace torvelina
