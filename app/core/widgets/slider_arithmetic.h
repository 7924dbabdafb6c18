#pragma once
// The value arithmetic of the application's slider: fractions, snapping to divisions and
// pointer positions. Pure functions so that every rule can be checked on its own.

#include <optional>

namespace torvelina::slider {

// max - min, or 1 when its magnitude is below 1e-9.
double span(double min, double max);

// (value - min) / span, clamped to 0..1.
double fractionOf(double value, double min, double max);

// The value for a fraction (clamped to 0..1 first), snapped to the nearest of `divisions`
// equal steps when `divisions` is at least 1.
double valueForFraction(double fraction, double min, double max, std::optional<int> divisions);

// The fraction for a pointer at x in a width w with thumb radius r: the thumb's centre never
// leaves the track ends. 0 when the track has no length.
double fractionForPosition(double x, double width, double thumbRadius);

}  // namespace torvelina::slider
