#include "host/runtime_directory.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

torvelina::Result<std::string> runtimeDirectory() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = (xdg && *xdg) ? std::string(xdg) + "/torvelina-audio"
                                    : "/tmp/torvelina-audio-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return torvelina::Result<std::string>::failure("Runtime folder: cannot create " + dir + ": " +
                                                       std::strerror(errno));
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return torvelina::Result<std::string>::failure("Runtime folder: " + dir +
                                                       " is not a folder of this user");
    if ((info.st_mode & 0077) != 0 && chmod(dir.c_str(), 0700) != 0)
        return torvelina::Result<std::string>::failure("Runtime folder: cannot restrict " + dir);
    return dir;
}

}  // namespace host
