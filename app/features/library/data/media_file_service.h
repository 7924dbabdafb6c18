#pragma once
// Deleting a library file: it goes to the desktop trash, where the user can restore it. The
// outcome is reported as a status, never thrown.

#include "app/features/player/domain/entities/track.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace torvelina {

enum class MediaFileDeleteStatus { deleted, notFound, permissionDenied, failed, cancelled };

struct MediaFileDeleteResult {
    MediaFileDeleteStatus status = MediaFileDeleteStatus::failed;
    std::optional<QString> message;
    bool operator==(const MediaFileDeleteResult&) const = default;
};

// Moves the file at an absolute path to the trash (the freedesktop.org trash here, standing in
// for the recycle bin). True only when the file went there.
bool moveFileToWindowsRecycleBin(const QString& absolutePath, QString* errorText = nullptr,
                                 bool* permissionDenied = nullptr);

class MediaFileService {
public:
    MediaFileDeleteResult deleteAudio(const player::Track& track) const;
    std::optional<QDateTime> dateAdded(const QString& path) const;  // never known on the desktop
    bool openFolder(const QString& path) const;                     // not offered on the desktop
};

}  // namespace torvelina
