#pragma once
// The walk through the music folders: every plain file below each root, links neither followed
// nor taken. It also says how each root answered, so that a folder on an unplugged drive or an
// unmounted share is told apart from one that holds no music.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "app/features/library/data/files/file_status.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace torvelina::library {

enum class RootReach {
    complete,  // listed to the end, but for the `skipped` entries below it
    missing,   // no folder there (an unplugged drive, a renamed folder)
    empty,     // a folder without a single entry (an unmounted mount point looks like this)
    partial,   // the root's own listing failed part-way; what was found is kept
};

// A sub-folder (or file) below a root that could not be read: it is left out, the rest of the
// root still counts. One folder without read access must not make its whole root look unplugged.
struct SkippedEntry {
    QString path;
    QString error;
};

struct RootWalk {
    QString root;
    RootReach reach = RootReach::complete;
    QString error;                      // for `partial`: the reason
    std::vector<SkippedEntry> skipped;  // in walk order
};

struct WalkedFile {
    QString path;
    std::optional<FileStatus> status;  // with `WalkStatus::read` only
};

// The CUE sheets met on the way, so their expansion need not list every folder again.
struct WalkedCueSheets {
    QSet<QString> listedFolders;                 // folders listed to the end
    QHash<QString, QStringList> sheetsByFolder;  // folder -> its ".cue" files
};

// Audio files whose path is not UTF-8 text: the program keeps paths as text, so such a file
// would be listed under a name that opens nothing. They are left out and counted.
struct LeftOutNames {
    std::int64_t count = 0;
    QByteArray example;  // the raw bytes of the first one's path
};

struct MusicWalk {
    std::vector<WalkedFile> files;  // files with an accepted audio extension, in walk order
    std::vector<RootWalk> roots;    // one per root, in order
    WalkedCueSheets cueSheets;
    LeftOutNames leftOut;
};

enum class WalkStatus {
    skip,
    read,  // each audio file's status, read beside its listing (cheaper than by path later)
};

// Safe on any thread. A file whose status cannot be read (with `read`) makes its root `partial`.
MusicWalk walkMusicRoots(const QStringList& roots, WalkStatus status);

// Whether `path` lies inside the folder `root`.
bool isInsideFolder(const QString& path, const QString& root);

}  // namespace torvelina::library
