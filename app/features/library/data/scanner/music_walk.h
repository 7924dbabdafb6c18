#pragma once
// The walk through the music folders: every plain file below each root, links neither followed
// nor taken. It also says how each root answered, so that a folder on an unplugged drive or an
// unmounted share is told apart from one that holds no music.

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
    complete,  // listed to the end
    missing,   // no folder there (an unplugged drive, a renamed folder)
    empty,     // a folder without a single entry (an unmounted mount point looks like this)
    partial,   // the listing failed part-way; what was found is kept
};

struct RootWalk {
    QString root;
    RootReach reach = RootReach::complete;
    QString error;  // for `partial`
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

struct MusicWalk {
    std::vector<WalkedFile> files;  // files with an accepted audio extension, in walk order
    std::vector<RootWalk> roots;    // one per root, in order
    WalkedCueSheets cueSheets;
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
