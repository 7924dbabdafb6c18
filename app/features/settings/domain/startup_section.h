#pragma once
// Which page the application opens on, and the id each choice is stored under.

#include <QString>

#include <array>
#include <optional>

namespace torvelina {

enum class StartupSection { library, player, radio, followSound, lastVisited };

inline constexpr std::array<StartupSection, 5> kStartupSections{
    StartupSection::library, StartupSection::player, StartupSection::radio, StartupSection::followSound,
    StartupSection::lastVisited};

// "library", "player", "radio", "sound", "last".
QString startupSectionId(StartupSection section);
// The choice stored under `id`; `library` for an absent or unknown id.
StartupSection startupSectionFromId(const std::optional<QString>& id);

}  // namespace torvelina
