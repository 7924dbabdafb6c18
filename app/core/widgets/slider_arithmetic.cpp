/*
 * Converts between slider values, track fractions and pointer positions, with span() keeping the
 * division in fractionOf away from zero.
 */
#include "app/core/widgets/slider_arithmetic.h"

#include <algorithm>
#include <cmath>

namespace torvelina::slider {

double span(double min, double max) {
    const double s = max - min;
    return std::abs(s) < 1e-9 ? 1.0 : s;
}

double fractionOf(double value, double min, double max) {
    const double f = (value - min) / span(min, max);
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

double valueForFraction(double fraction, double min, double max, std::optional<int> divisions) {
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (divisions && *divisions >= 1) {
        const double n = *divisions;
        // From 0 to 10 with 4 divisions, 0.6 gives round(2.4) = 2 steps, so 2 / 4 x 10 = 5.
        return min + std::round(f * n) / n * span(min, max);
    }
    return min + f * span(min, max);
}

double fractionForPosition(double x, double width, double thumbRadius) {
    const double usable = width - 2.0 * thumbRadius;
    if (usable <= 0) return 0.0;
    return std::clamp((x - thumbRadius) / usable, 0.0, 1.0);
}

}  // namespace torvelina::slider
