/*
 * Sorts paths into valid UTF-8 names and refusal texts for the rest, keeping the input order
 * within each list.
 */
#include "host/file_name_check.h"

#include "platform/base/utf8.h"

namespace host {

std::string printableName(std::string_view path) { return torvelina::escapeNonUtf8Bytes(path); }

FileNameCheck checkFileNames(const std::vector<std::string>& paths) {
    FileNameCheck check;
    for (const std::string& path : paths) {
        if (torvelina::isValidUtf8(path)) {
            check.openable.push_back(path);
        } else {
            // The name is escaped first, so it can be shown as text although the path is not.
            check.refusals.push_back("Cannot open \"" + printableName(path) +
                                     "\": its name is not UTF-8 text, and the player opens files by name.");
        }
    }
    return check;
}

}  // namespace host
