/*
 * Gives the unclamped factor: 120 dpi yields 1.25, and a non-positive dpi yields 1.0.
 */
#include "app/app/text_scale.h"

#include <QScreen>

namespace torvelina {

double systemTextScale(const QScreen* screen) {
    if (!screen) return 1.0;
    const double dpi = screen->logicalDotsPerInch();
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

}  // namespace torvelina
