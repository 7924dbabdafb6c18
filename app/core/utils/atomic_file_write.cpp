/*
 * Runs a TemporaryFile through open, writeAll, an optional sync, close and rename, in that order.
 * A failed step returns at once with a message, and the destructor then clears up unless
 * markCommitted was called. The temporary path is the target's with a suffix, which keeps both in
 * one directory for the rename.
 */
#include "app/core/utils/atomic_file_write.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace torvelina {
namespace {

// The reason comes from errno, so call this straight after the failing step.
std::string failure(const QString& path, const char* what) {
    return "writeFileAtomically: " + std::string(what) + " " + path.toStdString() + ": " +
           std::strerror(errno);
}

// Unique within the process; the process id keeps two processes apart.
QString temporaryPathFor(const QString& path) {
    static std::atomic<unsigned> counter{0};
    // In process 812 "a.json" first gives "a.json.part-812-0", then "a.json.part-812-1".
    return path + QStringLiteral(".part-%1-%2").arg(::getpid()).arg(counter.fetch_add(1));
}

class TemporaryFile {
public:
    explicit TemporaryFile(QString path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(QFile::encodeName(path_).constData());
    }
    bool open() {
        // O_EXCL refuses a name that already exists, and O_CLOEXEC keeps the descriptor out of
        // programs started meanwhile.
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd_ >= 0;
    }
    bool writeAll(const QByteArray& data) {
        const char* at = data.constData();
        qsizetype left = data.size();
        while (left > 0) {
            // A write may take only part of the data: 10 of 25 bytes leaves 15 for the next round.
            const ssize_t n = ::write(fd_, at, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += n;
            left -= n;
        }
        return true;
    }
    bool sync() { return ::fdatasync(fd_) == 0; }
    bool close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor cannot close the same number again, even when
        // this close fails.
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void markCommitted() { committed_ = true; }

private:
    QString path_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace

Result<void> writeFileAtomically(const QString& path, const QByteArray& data,
                                 const AtomicWriteOptions& options) {
    const QString temporaryPath = temporaryPathFor(path);
    TemporaryFile temporary(temporaryPath);
    if (!temporary.open()) return Result<void>::failure(failure(temporaryPath, "cannot create"));
    if (!temporary.writeAll(data)) return Result<void>::failure(failure(temporaryPath, "cannot write"));
    if (options.durability == FileDurability::syncBeforeRename && !temporary.sync()) {
        return Result<void>::failure(failure(temporaryPath, "cannot sync"));
    }
    if (!temporary.close()) return Result<void>::failure(failure(temporaryPath, "cannot close"));
    if (options.beforeCommit) options.beforeCommit();
    if (::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0) {
        return Result<void>::failure(failure(path, "cannot rename onto"));
    }
    // The temporary name is gone after the rename, so the destructor has nothing left to unlink.
    temporary.markCommitted();
    return Result<void>::success();
}

}  // namespace torvelina
