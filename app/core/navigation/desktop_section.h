#pragma once
// The sections of the desktop home, in the order of its page stack, and how they map onto the
// navigation index that every screen shares. The desktop uses the indexes 0, 1, 2, 3, 5, 6, 7, 8
// and 9; any other index shows the equalizer.

#include <QString>

#include <array>

class AppLocalizations;

namespace torvelina {

enum class DesktopSection {
    library,
    player,
    radio,
    equalizer,
    alarm,
    sleepTimer,
    volumeSchedule,
    about,
    settings
};

inline constexpr int kDesktopSectionCount = 9;
inline constexpr std::array<DesktopSection, kDesktopSectionCount> kDesktopSections{
    DesktopSection::library,        DesktopSection::player, DesktopSection::radio,
    DesktopSection::equalizer,      DesktopSection::alarm,  DesktopSection::sleepTimer,
    DesktopSection::volumeSchedule, DesktopSection::about,  DesktopSection::settings};

// The section's place in the page stack.
constexpr int sectionIndex(DesktopSection section) { return static_cast<int>(section); }

DesktopSection desktopSectionForNavigationIndex(int navigationIndex);
int navigationIndexOf(DesktopSection section);
// The section's label in the navigation pane.
QString desktopSectionLabel(const AppLocalizations& texts, DesktopSection section);
// A stable name for object names and logs ("library", "sleepTimer" ...).
QString desktopSectionName(DesktopSection section);

}  // namespace torvelina
