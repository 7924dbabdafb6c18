/*
 * Replaces a file's contents whole: the bytes go to a temporary file in the same folder, are
 * flushed, and only then renamed over the target, so a reader opening the path finds the old
 * contents or the new.
 */
#include "host/atomic_file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {
namespace {

torvelina::Error failure(const std::string& what, const std::string& path, int error) {
    return torvelina::Error{"Atomic file write: " + what + " " + path + ": " + std::strerror(error), -error};
}

}  // namespace

torvelina::Result<void> replaceFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
    std::string pattern = path + ".tmp-XXXXXX";
    // mkostemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return failure("cannot create a temporary file beside", path, errno);
    const std::string temporary(name.data());
    // Whatever goes wrong from here, the temporary file goes and the old file stays.
    auto abandon = [&](const char* what, int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(what, temporary, error);
    };
    // mkostemp creates the file as 0600; fchmod sets the mode exactly, unaffected by the umask.
    if (::fchmod(fd, mode) != 0) return abandon("cannot set the mode of", errno);
    std::size_t written = 0;
    // A write may be short: 10 bytes with 4 taken leaves written at 4 and asks for 6 more.
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return abandon("cannot write", count < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(count);
    }
    // A file system that finds no room only when the data reaches the disk says so here.
    if (::fsync(fd) != 0) return abandon("cannot flush", errno);
    // The descriptor must not be closed twice, so abandon is not used from here on.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure("cannot close", temporary, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure("cannot rename over", path, error);
    }
    return {};
}

}  // namespace host
