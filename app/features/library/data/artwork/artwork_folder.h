#pragma once
// The folder where the scanner keeps saved covers, the metadata indexes and the duration cache:
// "album_art" in the application-data folder. Older versions kept it in the temporary folder;
// such a folder is moved into place once, and cached cover paths under it are rewritten.

#include "platform/base/result.h"

#include <QString>

#include <optional>

namespace torvelina::library {

struct ArtworkFolder {
    QString path;
    std::optional<QString> legacyPath;  // set only in the run that moved the old folder here
};

// The old place, also used when no application-data folder is known.
QString legacyArtworkFolderPath(const QString& temporaryDirectory);

// An empty `supportDirectory` means the platform gave none. Fails only when the folder cannot be
// created; a failed move of the old folder is silent (covers are then saved again).
Result<ArtworkFolder> resolveArtworkFolder(const QString& supportDirectory,
                                           const QString& temporaryDirectory);

}  // namespace torvelina::library
