#pragma once
// The two steps every loaded waveform goes through before it is drawn: `sanitizeWaveform` makes
// any reply exactly 3200 values in 0..1, and `enhanceWaveformDetail` spreads the useful range
// over the bar's height and lifts quiet passages.

#include <memory>
#include <vector>

namespace torvelina {

inline constexpr int kWaveformPoints = 3200;

// A loaded waveform, never changed once made; null when there is none. Painters compare the
// pointer to tell a new waveform from the one they drew.
using Waveform = std::shared_ptr<const std::vector<double>>;

// The first 3200 values, not-a-number and infinities as 0, the rest clamped to 0..1, and zeros
// appended up to 3200 (a short reply is drawn over the left part of the bar).
std::vector<double> sanitizeWaveform(const std::vector<double>& values);

// floor = 0.7 × the 3.5 % positive value, top = the 99.5 % positive value; each positive value
// becomes ((v − floor) / (top − floor)) clamped to 0..1, raised to 0.78. Unchanged with fewer than
// three positive values or an empty range.
std::vector<double> enhanceWaveformDetail(const std::vector<double>& values);

}  // namespace torvelina
