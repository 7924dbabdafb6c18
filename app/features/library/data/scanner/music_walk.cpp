#include "app/features/library/data/scanner/music_walk.h"

#include "app/features/library/data/scanner/audio_extensions.h"
#include "app/features/library/domain/library_path.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvelina::library {
namespace {

// Deeper trees are real (or a loop of bind mounts); past this depth a root counts as partial.
constexpr int kMaxDepth = 256;

std::int64_t floorMs(const statx_timestamp& t) {
    return std::int64_t(t.tv_sec) * 1000 + std::int64_t(t.tv_nsec) / 1'000'000;
}

bool isCueSheetName(const char* name) {
    const std::size_t length = std::strlen(name);
    return length >= 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == 'c' &&
           (name[length - 2] | 0x20) == 'u' && (name[length - 1] | 0x20) == 'e';
}

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Depth first, each folder opened relative to its parent's descriptor: no path is resolved from
// the root again, and only one descriptor per level is open.
class Walker {
public:
    Walker(WalkStatus status, MusicWalk& out) : status_(status), out_(out) {}

    void walkRoot(RootWalk& walk) {
        const QByteArray root = QFile::encodeName(walk.root);
        const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            walk.reach = errno == ENOENT || errno == ENOTDIR ? RootReach::missing : RootReach::partial;
            if (walk.reach == RootReach::partial)
                walk.error = walk.root + ": " + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const std::size_t entries = walkFolder(fd, walk.root, walk, 0);
        if (walk.reach == RootReach::complete && entries == 0) walk.reach = RootReach::empty;
    }

private:
    void fail(RootWalk& walk, const QString& what, int error) {
        if (walk.reach == RootReach::partial) return;
        walk.reach = RootReach::partial;
        walk.error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    }

    // Takes ownership of `fd`; returns how many entries the folder holds.
    std::size_t walkFolder(int fd, const QString& folder, RootWalk& walk, int depth) {
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            fail(walk, folder, errno);
            ::close(fd);
            return 0;
        }
        std::size_t entries = 0;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (isDotEntry(name)) {
                errno = 0;
                continue;
            }
            ++entries;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
                }
            }
            if (type == DT_DIR) {
                const QString child = joinPath(folder, QFile::decodeName(name));
                if (depth + 1 >= kMaxDepth) {
                    fail(walk, child, ELOOP);
                } else {
                    const int childFd = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (childFd < 0) {
                        fail(walk, child, errno);
                    } else {
                        walkFolder(childFd, child, walk, depth + 1);
                    }
                }
            } else if (type == DT_REG && isCueSheetName(name)) {
                out_.cueSheets.sheetsByFolder[folder].append(joinPath(folder, QFile::decodeName(name)));
            } else if (type == DT_REG && hasAcceptedAudioExtension(name)) {
                WalkedFile file{joinPath(folder, QFile::decodeName(name)), std::nullopt};
                if (status_ == WalkStatus::read) {
                    struct statx st {};
                    if (::statx(fd, name, AT_SYMLINK_NOFOLLOW,
                                STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &st) != 0) {
                        fail(walk, file.path, errno);
                    } else {
                        FileStatus status;
                        status.sizeBytes = std::int64_t(st.stx_size);
                        status.modifiedMs = floorMs(st.stx_mtime);
                        if (st.stx_mask & STATX_BTIME) status.createdMs = floorMs(st.stx_btime);
                        status.isRegularFile = true;
                        file.status = status;
                    }
                }
                out_.files.push_back(std::move(file));
            }
            errno = 0;
        }
        if (errno != 0) {
            fail(walk, folder, errno);
        } else {
            out_.cueSheets.listedFolders.insert(folder);
        }
        ::closedir(dir);  // closes `fd` too
        return entries;
    }

    WalkStatus status_;
    MusicWalk& out_;
};

}  // namespace

MusicWalk walkMusicRoots(const QStringList& roots, WalkStatus status) {
    MusicWalk walk;
    Walker walker(status, walk);
    for (const QString& root : roots) {
        RootWalk rootWalk{root, RootReach::complete, {}};
        walker.walkRoot(rootWalk);
        walk.roots.push_back(std::move(rootWalk));
    }
    return walk;
}

bool isInsideFolder(const QString& path, const QString& root) {
    if (root.isEmpty()) return false;
    if (root.endsWith(QLatin1Char('/'))) return path.startsWith(root);
    return path.size() > root.size() && path.startsWith(root) && path[root.size()] == QLatin1Char('/');
}

}  // namespace torvelina::library
