#include "host/file_name_check.h"

#include <cstdio>

#include "platform/base/utf8.h"

namespace host {

std::string printableName(std::string_view path) {
    std::string text;
    std::size_t i = 0;
    while (i < path.size()) {
        // The longest well-formed sequence starting here (1 to 4 bytes), else one escaped byte.
        std::size_t taken = 0;
        for (std::size_t length = 1; length <= 4 && i + length <= path.size(); ++length) {
            if (torvelina::isValidUtf8(path.substr(i, length))) {
                taken = length;
                break;
            }
        }
        if (taken > 0) {
            text.append(path.substr(i, taken));
            i += taken;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(path[i]));
        text += escaped;
        ++i;
    }
    return text;
}

FileNameCheck checkFileNames(const std::vector<std::string>& paths) {
    FileNameCheck check;
    for (const std::string& path : paths) {
        if (torvelina::isValidUtf8(path)) {
            check.openable.push_back(path);
        } else {
            check.refusals.push_back("Cannot open \"" + printableName(path) +
                                     "\": its name is not UTF-8 text, and the player opens files by name.");
        }
    }
    return check;
}

}  // namespace host
