/*
 * Settles where saved artwork lives and makes sure that folder exists. Without an application-data
 * folder the old temporary place is used as it is; otherwise the old folder is moved over first,
 * and only then is a missing folder created.
 */
#include "app/features/library/data/artwork/artwork_folder.h"

#include "app/features/library/domain/library_path.h"

#include <QDir>
#include <QFileInfo>

namespace torvelina::library {

QString legacyArtworkFolderPath(const QString& temporaryDirectory) {
    return joinPath(temporaryDirectory, QStringLiteral("torvelina_audio/album_art"));
}

Result<ArtworkFolder> resolveArtworkFolder(const QString& supportDirectory,
                                           const QString& temporaryDirectory) {
    ArtworkFolder folder;
    const QString legacy = legacyArtworkFolderPath(temporaryDirectory);
    if (supportDirectory.isEmpty()) {
        folder.path = legacy;
    } else {
        folder.path = joinPath(supportDirectory, QStringLiteral("album_art"));
        // The move is tried only while the new folder is absent, so later runs skip it and leave
        // legacyPath unset. Just the parent is created beforehand, because the rename needs it and
        // the new name itself must still be free.
        if (!QFileInfo::exists(folder.path) && QFileInfo(legacy).isDir()) {
            // Across file systems the rename fails; the new folder then starts empty.
            if (QDir().mkpath(folderOf(folder.path)) && QDir().rename(legacy, folder.path)) {
                folder.legacyPath = legacy;
            }
        }
    }
    if (!QFileInfo(folder.path).isDir() && !QDir().mkpath(folder.path)) {
        return Result<ArtworkFolder>::failure("Artwork folder: cannot create " + folder.path.toStdString());
    }
    return folder;
}

}  // namespace torvelina::library
