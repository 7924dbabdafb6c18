#pragma once
// What the effects strip shows, worked out from the equalizer's state: when the controller is
// busy or settling, which effects can run, the strip's height, the intensity captions and the
// bass effect's accent, which warms with its amount.

#include "app/features/eq/presentation/providers/eq_state.h"

#include <QColor>
#include <QString>

namespace torvelina::fx_strip {

inline constexpr int kHeight = 166;
inline constexpr int kHeightWithReverbRows = 252;  // the decay and room rows shown

// Loading, applying or reconfiguring the native processing: no toggle or chip takes a tap.
bool busy(const EqState& state);
// Applying or reconfiguring: the intensity sliders take no input.
bool settling(const EqState& state);

int heightFor(bool reverbUsable);
// "INTENSITY  65%": the amount in whole percent, halves away from zero.
QString intensityCaption(double amount);
// From amber to red as the amount grows.
QColor bassAccent(double amount);

}  // namespace torvelina::fx_strip
