#pragma once
// The desktop's Trash in the layout every file manager shares (freedesktop.org): the home trash in
// $XDG_DATA_HOME/Trash (~/.local/share/Trash when unset), a trashed file in files/ and, beside it
// in info/, a "<name>.trashinfo" with the original path (percent-encoded) and the deletion time,
// so file managers can restore it. Only files on the home trash's own file system are trashed: a
// file on another mount fails with `trashUnavailable` instead of being copied across.

#include "platform/base/result.h"

#include <QDateTime>
#include <QString>

namespace torvelina {

// What went wrong, carried as the code of a failed move's error.
enum class TrashFailure : int {
    other = 1,
    permissionDenied = 2,  // the folder holding the file (or the file system) refuses the change
    fileGone = 3,          // there is no file at the path (any more)
    trashUnavailable = 4,  // no usable trash for this file: another mount, or the trash cannot be made
};

TrashFailure trashFailureOf(const Error& error);

class DesktopTrash {
public:
    // The home trash of the current environment.
    static DesktopTrash home();
    explicit DesktopTrash(QString trashDirectory) : directory_(std::move(trashDirectory)) {}

    const QString& directory() const { return directory_; }
    QString filesDirectory() const { return directory_ + QStringLiteral("/files"); }
    QString infoDirectory() const { return directory_ + QStringLiteral("/info"); }

    // Moves the file at an absolute path into the trash; gives the path it now has there.
    // `deletedAt` is written as local time, which is what file managers read back.
    Result<QString> trash(const QString& absolutePath,
                          const QDateTime& deletedAt = QDateTime::currentDateTime()) const;

private:
    QString directory_;
};

}  // namespace torvelina
