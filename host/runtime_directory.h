#pragma once
// The per-user folder for the single-instance lock and the hand-over socket, mode 0700 and owned
// by us, so no other user can take our names or listen in on the hand-over:
// $XDG_RUNTIME_DIR/torvelina-audio, the session's own; without a usable one, the private folder
// $XDG_CACHE_HOME/torvelina-audio/runtime (~/.cache/... by default). Single-instance keeps working
// either way; which folder is used is logged once when it is not the session's.

#include <string>

#include "platform/base/result.h"

namespace host {

struct RuntimeEnvironment {
    std::string runtimeDir;  // $XDG_RUNTIME_DIR, empty when unset
    std::string cacheHome;   // $XDG_CACHE_HOME, empty when unset
    std::string home;        // $HOME
};

struct RuntimeFolder {
    std::string path;
    // Why the session's folder was not used; empty when it was.
    std::string fallbackReason;
};

// The folder for this process's environment.
torvelina::Result<std::string> runtimeDirectory();

// The folder for the given environment, created (with its parents) when missing.
torvelina::Result<RuntimeFolder> resolveRuntimeFolder(const RuntimeEnvironment& environment);

}  // namespace host
