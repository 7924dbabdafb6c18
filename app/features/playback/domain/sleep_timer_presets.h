#pragma once
// What the desktop sleep-timer page shows besides the timer itself: its fixed presets, their
// labels and the countdown text.

#include <QString>

#include <array>
#include <chrono>

class AppLocalizations;

namespace torvelina {

// The page offers only these lengths, in minutes; there is no free entry.
inline constexpr std::array<int, 6> kSleepTimerPresetMinutes{15, 30, 45, 60, 90, 120};

// "MM:SS" below one hour, else "HH:MM:SS", every field two digits; the time is clamped to
// 0..24 hours and fractions of a second are dropped.
QString formatSleepTimerRemaining(std::chrono::milliseconds remaining);

// Whole hours read as hours ("1 hour", "2 hours"), anything else as minutes ("90 minutes"), with
// the plural rules of the language of `texts`.
QString sleepTimerPresetLabel(const AppLocalizations& texts, int minutes);

}  // namespace torvelina
