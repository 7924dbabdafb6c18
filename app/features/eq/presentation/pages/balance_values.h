#pragma once
// The stereo balance as the equalizer page's balance row, knob and inspector show and set it:
// texts of a balance in dB (positive to the right), and the values a knob position or a slider
// value set, in half-dB steps over -6..+6.

#include <QString>

#include <optional>

namespace torvelina::balance {

inline constexpr double kLimitDb = 6.0;

// Within 0.05 dB of the middle.
bool centred(double balanceDb);
// The reset chip: "CENTER", or "L 1.5 dB" / "R 2.0 dB".
QString chipText(double balanceDb);
// The knob: "C", or "L 1.5" / "R 2.5".
QString knobText(double balanceDb);
// The inspector's offset tile: none when centred, else "LEFT +1.5 dB" / "RIGHT +2.0 dB".
std::optional<QString> offsetText(double balanceDb);

// The knob's position 0..1 for a balance.
double knobPosition(double balanceDb);
// The balance a knob position sets: half-dB steps, and exactly 0 within 0.3 dB of the middle.
double fromKnob(double position);
// The balance a slider value sets: the nearest half dB.
double fromSlider(double valueDb);

}  // namespace torvelina::balance
