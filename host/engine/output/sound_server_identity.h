#pragma once
// How the program names itself to the desktop's sound server, so its mixer shows one program
// (with its icon, as a music player) whichever player makes the sound.

namespace torvelina::engine {

inline constexpr const char* kSoundServerApplicationName = "Torvelina Audio";
inline constexpr const char* kSoundServerApplicationId = "torvelina-audio";
inline constexpr const char* kSoundServerIconName = "torvelina-audio";
inline constexpr const char* kSoundServerMediaRole = "music";

}  // namespace torvelina::engine
