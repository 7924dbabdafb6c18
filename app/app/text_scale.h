#pragma once
// The root view keeps the system's text scale within 1.0..1.1 so layouts never overflow.

#include <algorithm>

class QScreen;

namespace torvelina {

inline constexpr double kMinTextScale = 1.0;
inline constexpr double kMaxTextScale = 1.1;

inline double clampTextScale(double systemScale) {
    if (!(systemScale == systemScale)) return kMinTextScale;  // NaN
    return std::clamp(systemScale, kMinTextScale, kMaxTextScale);
}

// The system's text scale: the screen's logical resolution over 96 dpi (1.0 without a screen).
double systemTextScale(const QScreen* screen);

}  // namespace torvelina
