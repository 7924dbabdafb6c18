/*
 * Finds and prepares a folder that belongs to this user alone. The session's runtime folder is
 * tried first; if it is unset or fails the checks, the reason is carried along and a folder under
 * the user's cache is prepared instead. The reason ends up either beside the fallback path or
 * inside the final error. runtimeDirectory() feeds in the real environment and resolves again on
 * each call, while the log line is written once per process.
 */
#include "host/runtime_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace host {
namespace {

constexpr const char* kFolderName = "torvelina-audio";

// An unset variable and an empty one both come back as an empty string, which
// resolveRuntimeFolder() treats as absent.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Creates `dir` (mode 0700) and checks that it is a folder of this user that nobody else can
// enter, tightening its mode when needed.
torvelina::Result<void> privateFolder(const std::string& dir) {
    // An existing entry is accepted here because the checks below decide whether it is usable.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return torvelina::Error{"cannot create " + dir + ": " + std::strerror(errno)};
    struct stat info {};
    // lstat() does not follow links, so a symbolic link under this name is refused even when it
    // leads to a folder of the user.
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return torvelina::Error{dir + " is not a folder of this user"};
    // Mode 0755 masked with 0077 leaves 0055, so the folder is tightened to 0700; a mode of 0700
    // leaves 0 and is not touched.
    if ((info.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return torvelina::Error{"cannot restrict " + dir + ": " + std::strerror(errno)};
    // Catches what the mask lets through: a folder with mode 0500 shows nothing to others, yet an
    // ordinary user cannot write in it.
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0)
        return torvelina::Error{dir + " cannot be used: " + std::strerror(errno)};
    return {};
}

// Creates the parents of the private folder as ordinary folders of the user.
void createParents(const std::string& dir) {
    // The search starts at 1 to skip the root slash. For "/home/u/.cache/torvelina-audio/runtime"
    // it tries "/home", "/home/u", "/home/u/.cache" and "/home/u/.cache/torvelina-audio", leaving
    // the last part to privateFolder(). Results are ignored, since existing parents fail with
    // EEXIST and a real failure shows up there.
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        ::mkdir(dir.substr(0, slash).c_str(), 0700);
    }
}

}  // namespace

torvelina::Result<RuntimeFolder> resolveRuntimeFolder(const RuntimeEnvironment& environment) {
    std::string reason;
    if (environment.runtimeDir.empty()) {
        reason = "XDG_RUNTIME_DIR is not set";
    } else {
        const std::string dir = environment.runtimeDir + "/" + kFolderName;
        const auto made = privateFolder(dir);
        if (made) return RuntimeFolder{dir, {}};
        reason = made.errorMessage();
    }
    const std::string cache = !environment.cacheHome.empty() ? environment.cacheHome
                              : !environment.home.empty()    ? environment.home + "/.cache"
                                                             : std::string();
    // A relative path would depend on the working directory, so two starts could end up with
    // different locks. A relative cacheHome is an error too; `home` is not tried after it.
    if (cache.empty() || cache.front() != '/')
        return torvelina::Error{"Runtime folder: " + reason +
                                ", and there is no cache folder to fall back to"};
    const std::string dir = cache + "/" + kFolderName + "/runtime";
    createParents(dir);
    if (const auto made = privateFolder(dir); !made)
        return torvelina::Error{"Runtime folder: " + reason +
                                "; the private folder fails too: " + made.errorMessage()};
    return RuntimeFolder{dir, reason};
}

torvelina::Result<std::string> runtimeDirectory() {
    const RuntimeEnvironment environment{environmentValue("XDG_RUNTIME_DIR"),
                                         environmentValue("XDG_CACHE_HOME"), environmentValue("HOME")};
    auto folder = resolveRuntimeFolder(environment);
    // The lock, the hand-over and its sender all ask; one line says what they use.
    static std::once_flag logged;
    // The first caller's outcome is the one logged, even if a later call resolves differently.
    std::call_once(logged, [&] {
        if (!folder) {
            std::fprintf(stderr, "torvelina_audio: %s; single-instance is off\n",
                         folder.errorMessage().c_str());
        } else if (!folder.value().fallbackReason.empty()) {
            std::fprintf(stderr, "torvelina_audio: runtime folder %s (%s)\n", folder.value().path.c_str(),
                         folder.value().fallbackReason.c_str());
        }
    });
    if (!folder) return folder.error();
    return folder.value().path;
}

}  // namespace host
