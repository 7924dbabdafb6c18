/*
 * Lists music folders through directory descriptors and sorts what it meets into audio files, cue
 * sheets, skipped entries and left-out names. One Walker serves a whole call of walkMusicRoots and
 * appends to a shared MusicWalk, while a root's reach, error and skipped entries go into that
 * root's own RootWalk. walkFolder recurses through names that are valid UTF-8; an invalid one goes
 * to leaveOut, which counts the audio files of that subtree without taking them. System calls
 * report through errno, so walkFolder has to clear it before it asks for the next entry.
 */
#include "app/features/library/data/scanner/music_walk.h"

#include "app/features/library/data/scanner/audio_extensions.h"
#include "app/features/library/domain/library_path.h"
#include "platform/base/utf8.h"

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

// The nanoseconds count forward from tv_sec even before 1970, so cutting them down to whole
// milliseconds rounds towards the past: -1 s with 999'500'000 ns gives -1000 + 999 = -1 ms.
std::int64_t floorMs(const statx_timestamp& t) {
    return std::int64_t(t.tv_sec) * 1000 + std::int64_t(t.tv_nsec) / 1'000'000;
}

// Setting bit 0x20 turns an ASCII capital into its small letter, so "Disc.CUE" matches. The length
// test comes first because length is unsigned and length - 4 would wrap for a shorter name.
bool isCueSheetName(const char* name) {
    const std::size_t length = std::strlen(name);
    return length >= 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == 'c' &&
           (name[length - 2] | 0x20) == 'u' && (name[length - 1] | 0x20) == 'e';
}

// Matches "." and ".." but not other hidden names such as ".a" or "...". Unfiltered, these two
// would send the walk back into the same folder or its parent, and no folder would count as empty.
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
        // O_NOFOLLOW is absent here, unlike for the folders below, so a root that is itself a link
        // to a folder is walked.
        const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // ENOTDIR means that the path names something other than a folder. Other errors, such
            // as a denied permission, do not prove the folder gone, so the root becomes partial
            // and keeps the reason.
            walk.reach = errno == ENOENT || errno == ENOTDIR ? RootReach::missing : RootReach::partial;
            if (walk.reach == RootReach::partial)
                walk.error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const std::size_t entries = walkFolder(fd, walk.root, walk, 0);
        // Entries of any type count, so a folder holding just a text file stays complete. A
        // listing that failed has already set partial and must not be turned into empty.
        if (walk.reach == RootReach::complete && entries == 0) walk.reach = RootReach::empty;
    }

private:
    // Below the root a failure costs only that entry; at the root it costs the root.
    void fail(RootWalk& walk, const QString& what, int error, int depth) {
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        // The depth is that of the entry that failed: callers pass depth + 1 for a child, so an
        // unreadable folder directly below the root arrives as 1 and leaves the root's reach
        // alone.
        if (depth > 0) {
            walk.skipped.push_back({what, reason});
            return;
        }
        if (walk.reach == RootReach::partial) return;
        walk.reach = RootReach::partial;
        walk.error = reason;
    }

    // Takes ownership of `fd`; returns how many entries the folder holds.
    std::size_t walkFolder(int fd, const QString& folder, RootWalk& walk, int depth) {
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            // fdopendir takes over the descriptor only on success, so it is closed here by hand.
            // errno is passed on first, since close may change it.
            fail(walk, folder, errno, depth);
            ::close(fd);
            return 0;
        }
        std::size_t entries = 0;
        // readdir returns null both at the end and on an error, and only an error sets errno. It
        // must therefore be zero before each call, also on the paths that leave the loop body by
        // continue.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (isDotEntry(name)) {
                errno = 0;
                continue;
            }
            ++entries;
            const unsigned char type = typeOf(fd, *entry);
            if (!isValidUtf8(name)) {
                leaveOut(fd, name, type, QFile::encodeName(folder), depth + 1);
            } else if (type == DT_DIR) {
                const QString child = joinPath(folder, QFile::decodeName(name));
                // The root has depth 0, so folders are listed down to depth 255; one at 256 is
                // recorded as skipped with ELOOP and not opened.
                if (depth + 1 >= kMaxDepth) {
                    fail(walk, child, ELOOP, depth + 1);
                } else {
                    // O_NOFOLLOW also covers an entry replaced by a link after it was listed: the
                    // open fails and the entry is skipped.
                    const int childFd = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (childFd < 0) {
                        fail(walk, child, errno, depth + 1);
                    } else {
                        // Passes on ownership of childFd. The count is dropped because only the
                        // root's decides between complete and empty.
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
                        // The file lands in the skipped list and is not added to the files.
                        fail(walk, file.path, errno, depth + 1);
                        errno = 0;
                        continue;
                    } else {
                        FileStatus status;
                        status.sizeBytes = std::int64_t(st.stx_size);
                        status.modifiedMs = floorMs(st.stx_mtime);
                        // Not every file system keeps a creation time; the returned mask tells
                        // whether the field was filled, and a zeroed field would otherwise pass
                        // for 1970.
                        if (st.stx_mask & STATX_BTIME) status.createdMs = floorMs(st.stx_btime);
                        status.isRegularFile = true;
                        file.status = status;
                    }
                }
                out_.files.push_back(std::move(file));
            }
            errno = 0;
        }
        // A folder enters listedFolders only after a listing without error. Sheets found before an
        // error stay in sheetsByFolder, so a folder can appear there and not in listedFolders.
        if (errno != 0) {
            fail(walk, folder, errno, depth);
        } else {
            out_.cueSheets.listedFolders.insert(folder);
        }
        ::closedir(dir);  // closes `fd` too
        return entries;
    }

    // Some file systems leave d_type unknown, and then the entry itself is asked, without
    // following links. A link ends as DT_LNK or DT_UNKNOWN, neither of which the callers take.
    static unsigned char typeOf(int folderFd, const dirent& entry) {
        if (entry.d_type != DT_UNKNOWN) return entry.d_type;
        struct stat st {};
        if (::fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
        return S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }

    // An entry whose name is not UTF-8 text, or anything below it: its path cannot be kept as
    // text, so no track could ever open it again. Its audio files are counted, not taken.
    void leaveOut(int folderFd, const char* name, unsigned char type, const QByteArray& rawFolder, int depth) {
        const QByteArray rawPath = rawFolder + '/' + name;
        if (type == DT_REG && hasAcceptedAudioExtension(name)) {
            // The count is tested before it is raised, so only the first file sets the example.
            if (out_.leftOut.count++ == 0) out_.leftOut.example = rawPath;
            return;
        }
        if (type != DT_DIR || depth >= kMaxDepth) return;
        const int fd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            // Below such a folder even well-formed names come here rather than to walkFolder,
            // because their full path still holds the bad part.
            if (!isDotEntry(entry->d_name)) leaveOut(fd, entry->d_name, typeOf(fd, *entry), rawPath, depth + 1);
        }
        ::closedir(dir);
    }

    WalkStatus status_;
    MusicWalk& out_;
};

}  // namespace

MusicWalk walkMusicRoots(const QStringList& roots, WalkStatus status) {
    MusicWalk walk;
    // The walker keeps a reference to the result, so all roots add to the same lists. Nothing is
    // deduplicated: with one root inside another, the inner files are listed twice.
    Walker walker(status, walk);
    for (const QString& root : roots) {
        RootWalk rootWalk{root, RootReach::complete, {}, {}};
        walker.walkRoot(rootWalk);
        walk.roots.push_back(std::move(rootWalk));
    }
    return walk;
}

bool isInsideFolder(const QString& path, const QString& root) {
    if (root.isEmpty()) return false;
    // This branch is needed for the root "/", where the test below would ask for a second slash at
    // index 1.
    if (root.endsWith(QLatin1Char('/'))) return path.startsWith(root);
    // The character after the prefix must be a slash: "/music" holds "/music/a.mp3" but not
    // "/music2/a.mp3", and a folder is not inside itself. The comparison is purely textual.
    return path.size() > root.size() && path.startsWith(root) && path[root.size()] == QLatin1Char('/');
}

}  // namespace torvelina::library
