/*
 * Maps the file operations to POSIX calls and turns refusals into file-system errors holding the
 * operation, path and system reason. Writing flushes the file's contents; syncFolder() flushes
 * folder entries separately, so a caller that needs a rename to survive a power loss calls it
 * afterwards.
 */
#include "app/features/eq/data/preset_file_system.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvelina::eq {

namespace {

Error fail(const char* operation, const QString& path, int error) {
    return presetFileSystemError(std::string(operation) + " " + QFile::encodeName(path).toStdString() + ": " +
                                 std::strerror(error));
}

// A descriptor closed on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

bool PosixPresetFileSystem::exists(const QString& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as existing; any failure, even a
    // denied permission, reads as absent.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

Result<void> PosixPresetFileSystem::createFolders(const QString& path) {
    // mkpath reports only true or false and may leave errno at 0, where EIO stands in as the
    // reason.
    if (!QDir().mkpath(path)) return fail("mkdir", path, errno ? errno : EIO);
    return {};
}

Result<QByteArray> PosixPresetFileSystem::readAll(const QString& path) {
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail("open", path, errno);
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        // A signal can interrupt the call before any byte came; that is a retry, not a failure.
        // Zero bytes mark the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("read", path, errno);
        if (n == 0) return bytes;
        bytes.append(buffer, n);
    }
}

Result<void> PosixPresetFileSystem::writeDurably(const QString& path, const QByteArray& bytes) {
    Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return fail("open", path, errno);
    qsizetype written = 0;
    // write may take fewer bytes than asked: if 16384 of 20000 went out, the next turn sends the
    // 3616 from offset 16384.
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd.get(), bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("write", path, errno);
        written += n;
    }
    if (::fsync(fd.get()) != 0) return fail("fsync", path, errno);
    // release() gives up the descriptor first, so the destructor does not close the number again,
    // and close can still report a late error.
    if (::close(fd.release()) != 0) return fail("close", path, errno);
    return {};
}

Result<void> PosixPresetFileSystem::rename(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail("rename", from, errno);
    return {};
}

Result<void> PosixPresetFileSystem::remove(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0) return fail("unlink", path, errno);
    return {};
}

Result<void> PosixPresetFileSystem::syncFolder(const QString& path) {
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return fail("open", path, errno);
    if (::fsync(fd.get()) != 0) return fail("fsync", path, errno);
    return {};
}

}  // namespace torvelina::eq
