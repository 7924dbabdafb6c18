#pragma once
// Deleting a library file: it goes to the desktop Trash, where the user can restore it. The
// outcome is reported as a status, never thrown.

#include "app/features/playback/domain/entities/track.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace torvelina {

enum class MediaFileDeleteStatus {
    deleted,           // the file is in the Trash
    notFound,          // there was no file (any more)
    cancelled,         // the user cancelled; the desktop never asks
    permissionDenied,  // the file system refused the move
    failed,
    unavailable,       // a device that cannot delete files; not the desktop
    trashUnavailable,  // no usable Trash for this file (another drive); the file stays
};

struct MediaFileDeleteResult {
    MediaFileDeleteStatus status = MediaFileDeleteStatus::failed;
    std::optional<QString> message;
    bool operator==(const MediaFileDeleteResult&) const = default;
};

class MediaFileService {
public:
    // Moves the track's file to the Trash of the current home.
    MediaFileDeleteResult deleteAudio(const playback::Track& track) const;
    std::optional<QDateTime> dateAdded(const QString& path) const;  // never known on the desktop
    bool openFolder(const QString& path) const;                     // not offered on the desktop
};

}  // namespace torvelina
