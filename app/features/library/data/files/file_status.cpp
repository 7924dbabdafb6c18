/*
 * Reads a path's size, times and kind with one statx call, which, unlike stat, can also report a
 * birth time. The two public functions differ only in whether a final link is followed.
 */
#include "app/features/library/data/files/file_status.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace torvelina::library {
namespace {

// Half a millisecond before 1970 is tv_sec -1 and tv_nsec 999,500,000, which gives -1000 + 999 =
// -1.
std::int64_t floorMs(const statx_timestamp& t) {
    // tv_nsec is never negative, so integer division already rounds down.
    return std::int64_t(t.tv_sec) * 1000 + std::int64_t(t.tv_nsec) / 1'000'000;
}

std::optional<FileStatus> statusOf(const QString& path, int flags) {
    struct statx st {};
    const QByteArray name = QFile::encodeName(path);
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    if (::statx(AT_FDCWD, name.constData(), flags, mask, &st) != 0) return std::nullopt;
    FileStatus status;
    status.sizeBytes = static_cast<std::int64_t>(st.stx_size);
    status.modifiedMs = floorMs(st.stx_mtime);
    // stx_mask tells which fields were filled; unchecked, a missing birth time would read as 1970.
    if (st.stx_mask & STATX_BTIME) status.createdMs = floorMs(st.stx_btime);
    status.isRegularFile = S_ISREG(st.stx_mode);
    status.isDirectory = S_ISDIR(st.stx_mode);
    return status;
}

}  // namespace

std::optional<FileStatus> linkStatus(const QString& path) { return statusOf(path, AT_SYMLINK_NOFOLLOW); }

std::optional<FileStatus> fileStatus(const QString& path) { return statusOf(path, 0); }

}  // namespace torvelina::library
