/*
 * Moves a track's audio file to the Trash and translates each outcome into a status, with a
 * message where the move itself went wrong.
 */
#include "app/features/library/data/media_file_service.h"

#include "app/features/library/data/files/desktop_trash.h"

#include <QFileInfo>

namespace torvelina {

MediaFileDeleteResult MediaFileService::deleteAudio(const playback::Track& track) const {
    // Only filePath is read, so a track that carries cue offsets still moves its whole file.
    const QFileInfo info(track.filePath);
    if (track.filePath.isEmpty() || !info.exists()) return {MediaFileDeleteStatus::notFound, std::nullopt};
    const Result<QString> trashed = DesktopTrash::home().trash(info.absoluteFilePath());
    if (trashed) return {MediaFileDeleteStatus::deleted, std::nullopt};
    const QString message = QString::fromStdString(trashed.errorMessage());
    // With no default case, the compiler can warn when a new TrashFailure is not handled. The kind
    // "other" leaves the switch and ends as failed, with its message.
    switch (trashFailureOf(trashed.error())) {
        case TrashFailure::fileGone:
            return {MediaFileDeleteStatus::notFound, std::nullopt};  // gone between the look and the move
        case TrashFailure::permissionDenied:
            return {MediaFileDeleteStatus::permissionDenied, message};
        case TrashFailure::trashUnavailable:
            return {MediaFileDeleteStatus::trashUnavailable, message};
        case TrashFailure::other:
            break;
    }
    return {MediaFileDeleteStatus::failed, message};
}

std::optional<QDateTime> MediaFileService::dateAdded(const QString&) const { return std::nullopt; }

bool MediaFileService::openFolder(const QString&) const { return false; }

}  // namespace torvelina
