#pragma once
// A folder in which nothing can be created, renamed or removed (or a file that cannot be
// written, even through a descriptor opened before), for tests of refused writes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

// A folder (or file) nobody may change: read-only for a user, immutable for root (who ignores
// permission bits). Undone on destruction.
class UnchangeableFolder {
public:
    UnchangeableFolder(const UnchangeableFolder&) = delete;
    UnchangeableFolder& operator=(const UnchangeableFolder&) = delete;

    explicit UnchangeableFolder(const QString& path) : path_(QFile::encodeName(path)) {
        if (::geteuid() != 0) {
            made_ = ::chmod(path_.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            made_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ~UnchangeableFolder() {
        if (!made_) return;
        if (::geteuid() != 0) {
            ::chmod(path_.constData(), 0755);
            return;
        }
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    bool made() const { return made_; }

private:
    QByteArray path_;
    bool made_ = false;
};

}  // namespace testing_support
