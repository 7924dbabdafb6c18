#pragma once
// The sections of the desktop home, in the order of its page stack, and how they map onto the
// navigation index that every screen shares. The desktop uses the indexes 0, 1, 2, 3, 5, 6, 7, 8
// and 9; any other index shows the equalizer.

#include <QString>

#include <array>

class AppLocalizations;

namespace torvelina {

enum class WindowsSection { library, player, radio, equalizer, alarm, sleepTimer, volumeSchedule, about, settings };

inline constexpr int kWindowsSectionCount = 9;
inline constexpr std::array<WindowsSection, kWindowsSectionCount> kWindowsSections{
    WindowsSection::library,   WindowsSection::player,     WindowsSection::radio,
    WindowsSection::equalizer, WindowsSection::alarm,      WindowsSection::sleepTimer,
    WindowsSection::volumeSchedule, WindowsSection::about, WindowsSection::settings};

// The section's place in the page stack.
constexpr int sectionIndex(WindowsSection section) { return static_cast<int>(section); }

WindowsSection windowsSectionForNavigationIndex(int navigationIndex);
int navigationIndexOf(WindowsSection section);
// The section's label in the navigation pane.
QString windowsSectionLabel(const AppLocalizations& texts, WindowsSection section);
// A stable name for object names and logs ("library", "sleepTimer" ...).
QString windowsSectionName(WindowsSection section);

}  // namespace torvelina
