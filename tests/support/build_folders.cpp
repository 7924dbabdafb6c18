/*
 * Turns two compile-time folder macros into strings that the two folder accessors build on first
 * call and then share.
 */
#include "tests/support/build_folders.h"

namespace testing_support {

const std::string& sourceFolder() {
    static const std::string folder = TORVELINA_SOURCE_DIR;
    return folder;
}

const std::string& buildFolder() {
    static const std::string folder = TORVELINA_BINARY_DIR;
    return folder;
}

std::string programPath() { return buildFolder() + "/bin/torvelina_audio"; }

}  // namespace testing_support
