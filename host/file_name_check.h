#pragma once
// File names from the command line (and so from a second start's hand-over) must be UTF-8 text to
// reach the player unchanged: the application and its channels carry paths as text. A name that
// is not is refused with a text that names it, never passed on mangled (a different name could
// open a different file).

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct FileNameCheck {
    std::vector<std::string> openable;  // in their order on the command line
    std::vector<std::string> refusals;  // one text per refused name
};

FileNameCheck checkFileNames(const std::vector<std::string>& paths);

// The path as text: its bytes that are not UTF-8 written as \xHH.
std::string printableName(std::string_view path);

}  // namespace host
