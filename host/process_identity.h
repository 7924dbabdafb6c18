#pragma once
// Who this process is: names for single-instance coordination and the window title, derived
// once from the executable's file stem. A copy of the program under another name is another
// player as far as the hand-over is concerned.

#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr std::string_view kShippedStem = "torvelina_audio";
inline constexpr std::string_view kWindowPropertyName = "TorvelinaAudioMainWindow";
inline constexpr unsigned kHandOverTag = 0x54525641;  // "TRVA", first letter most significant

struct ProcessIdentity {
    std::string stem;
    std::string mutexName;       // "TorvelinaAudioSingleInstance"[.stem]
    std::string readyEventName;  // "TorvelinaAudioWindowReady"[.stem]
    std::string windowTitle;     // "Torvelina Audio", or the stem itself
};

// The stem is the file name after the last '/' or '\', without the text from its last '.' on.
std::string executableStem(std::string_view modulePath);
ProcessIdentity deriveProcessIdentity(std::string_view modulePath);

// The paths to open: the arguments without the program name, minus empty ones and options ("-").
// Arguments starting with "/" are absolute paths here and are kept.
std::vector<std::string> commandLineFileList(const std::vector<std::string>& arguments);

// The application's entry-point arguments: unfiltered, as UTF-8; a text that is not valid UTF-8
// becomes empty, as an unconvertible argument does.
std::vector<std::string> entrypointArguments(const std::vector<std::string>& arguments);

}  // namespace host
