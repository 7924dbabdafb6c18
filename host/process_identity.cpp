#include "host/process_identity.h"

namespace host {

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
        if (argument.empty() || argument.front() == '-') continue;
        files.push_back(argument);
    }
    return files;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else
            return false;
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000))
            return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::vector<std::string> entrypointArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> converted;
    converted.reserve(arguments.size());
    for (const auto& argument : arguments)
        converted.push_back(isValidUtf8(argument) ? argument : std::string());
    return converted;
}

}  // namespace host
