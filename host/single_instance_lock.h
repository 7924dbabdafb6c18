#pragma once
// Stand-in for the named single-instance mutex: an exclusive lock on a file named after the
// mutex in the runtime folder. The lock dies with the process, so a crash leaves no stale owner.

#include <string>

namespace host {

class SingleInstanceLock {
public:
    // Tries to take the lock. A lock that cannot be created at all counts as a first instance.
    explicit SingleInstanceLock(const std::string& mutexName);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when another process holds the lock: this start only hands its files over.
    bool alreadyExisted() const { return alreadyExisted_; }
    void release();

private:
    int fd_ = -1;
    bool alreadyExisted_ = false;
};

}  // namespace host
