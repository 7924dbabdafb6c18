/*
 * Derives the process's names from its executable path and prepares its command line, once as a
 * list of files to open and once as entry-point text. The functions keep no state, so equal input
 * gives equal names in every process.
 */
#include "host/process_identity.h"

#include "platform/base/utf8.h"

namespace host {

// "/opt/player.v2.bin" gives "player.v2". A path ending in a separator, or a name whose single dot
// comes first, gives an empty stem.
std::string executableStem(std::string_view modulePath) {
    const auto slash = modulePath.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? modulePath : modulePath.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

ProcessIdentity deriveProcessIdentity(std::string_view modulePath) {
    ProcessIdentity identity;
    identity.stem = executableStem(modulePath);
    identity.mutexName = "TorvelinaAudioSingleInstance";
    identity.readyEventName = "TorvelinaAudioWindowReady";
    identity.windowTitle = "Torvelina Audio";
    // A copy with the stem "demo" gets the mutex name "TorvelinaAudioSingleInstance.demo" and the
    // title "demo".
    if (identity.stem != kShippedStem) {
        identity.mutexName += "." + identity.stem;
        identity.readyEventName += "." + identity.stem;
        identity.windowTitle = identity.stem;
    }
    return identity;
}

std::vector<std::string> commandLineFileList(const std::vector<std::string>& arguments) {
    std::vector<std::string> files;
    for (const auto& argument : arguments) {
        // The empty test must come first, because front() on an empty string is undefined.
        if (argument.empty() || argument.front() == '-') continue;
        files.push_back(argument);
    }
    return files;
}

std::vector<std::string> entrypointArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> converted;
    converted.reserve(arguments.size());
    // An invalid text leaves an empty entry instead of being dropped, so later arguments keep
    // their positions.
    for (const auto& argument : arguments)
        converted.push_back(torvelina::isValidUtf8(argument) ? argument : std::string());
    return converted;
}

}  // namespace host
