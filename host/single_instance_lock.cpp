/*
 * Holds an exclusive flock() on an open file for as long as the object lives or until release().
 */
#include "host/single_instance_lock.h"

#include "host/runtime_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace host {

SingleInstanceLock::SingleInstanceLock(const std::string& mutexName) {
    auto dir = runtimeDirectory();
    if (!dir) return;
    const std::string path = dir.value() + "/" + mutexName + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // process to end.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close() can change it.
        alreadyExisted_ = (errno == EWOULDBLOCK);
        ::close(fd_);
        fd_ = -1;
    }
}

SingleInstanceLock::~SingleInstanceLock() { release(); }

void SingleInstanceLock::release() {
    // Makes a repeated release harmless, as the destructor calls it again.
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace host
