/*
 * Reads a folder with readdir, finds the kind of each entry and sorts the result by name. An error
 * partway through discards what was read, so a caller does not mistake a partial listing for a
 * complete one.
 */
#include "app/features/library/data/files/folder_listing.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace torvelina::library {
namespace {

EntryKind kindOf(int dirfd, const dirent* entry) {
    switch (entry->d_type) {
        case DT_REG:
            return EntryKind::file;
        case DT_DIR:
            return EntryKind::directory;
        case DT_LNK:
            return EntryKind::link;
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::other;
    }
    // Some file systems do not fill d_type, and only then is the extra call made. An entry that
    // has vanished meanwhile counts as other.
    struct stat st {};
    if (::fstatat(dirfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::other;
    if (S_ISREG(st.st_mode)) return EntryKind::file;
    if (S_ISDIR(st.st_mode)) return EntryKind::directory;
    if (S_ISLNK(st.st_mode)) return EntryKind::link;
    return EntryKind::other;
}

}  // namespace

Result<std::vector<FolderEntry>> listFolder(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        return Result<std::vector<FolderEntry>>::failure("listFolder: cannot open " + folder.toStdString() +
                                                         ": " + std::strerror(errno));
    }
    std::vector<FolderEntry> entries;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared again after kindOf, whose fstatat may have set it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips "." and ".." but keeps other names with a leading dot, such as ".hidden".
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        entries.push_back(FolderEntry{QFile::decodeName(name), kindOf(::dirfd(dir), entry)});
        errno = 0;
    }
    // Saved first, because closedir may change errno.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        return Result<std::vector<FolderEntry>>::failure("listFolder: cannot read " + folder.toStdString() +
                                                         ": " + std::strerror(readError));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace torvelina::library
