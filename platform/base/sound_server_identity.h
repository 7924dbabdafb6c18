#pragma once
// How the program names itself to the desktop's sound server, so its mixer shows one program
// (with its icon, as a music player) whichever player makes the sound: the engine's shared
// output and the media player's both use these.

namespace torvelina {

inline constexpr const char* kSoundServerApplicationName = "Torvelina Audio";
inline constexpr const char* kSoundServerApplicationId = "torvelina-audio";
inline constexpr const char* kSoundServerIconName = "torvelina-audio";
inline constexpr const char* kSoundServerMediaRole = "music";
// libpulse's client properties for every client of the process, for a player whose own
// properties cannot be set one by one.
inline constexpr const char* kSoundServerClientProperties =
    "application.icon_name=torvelina-audio media.role=music";

}  // namespace torvelina
