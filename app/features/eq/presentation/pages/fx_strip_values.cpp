/*
 * Pure functions that turn the equalizer's state and the effect amounts into the strip's flags,
 * height, captions and colour, keeping nothing between calls.
 */
#include "app/features/eq/presentation/pages/fx_strip_values.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"

#include <algorithm>
#include <cmath>

namespace torvelina::fx_strip {

bool busy(const EqState& state) {
    return state.isLoading() || state.isApplying() || state.isDynamicEqTransitioning();
}

bool settling(const EqState& state) { return state.isApplying() || state.isDynamicEqTransitioning(); }

int heightFor(bool reverbUsable) { return reverbUsable ? kHeightWithReverbRows : kHeight; }

// An amount that is not finite reads as 0%, since lround has no usable result for it. Nothing is
// clamped: 0.125 gives 13%, 1.2 gives 120%.
QString intensityCaption(double amount) {
    const double percent = std::isfinite(amount) ? amount * 100.0 : 0.0;
    return QStringLiteral("INTENSITY  ") + QString::number(std::lround(percent)) + QLatin1Char('%');
}

// The exponent below 1 warms the colour early: 0.5 already lies about 55% of the way to red.
QColor bassAccent(double amount) {
    const double t = std::isfinite(amount) ? std::clamp(amount, 0.0, 1.0) : 0.0;
    return sound_lab::lerp(QColor(0xFF, 0xC4, 0x6B), QColor(0xFF, 0x4A, 0x22), std::pow(t, 0.85));
}

}  // namespace torvelina::fx_strip
