#include "app/features/library/data/media_file_service.h"

#include <QFile>
#include <QFileInfo>

namespace torvelina {

bool moveFileToWindowsRecycleBin(const QString& absolutePath, QString* errorText, bool* permissionDenied) {
    QFile file(absolutePath);
    if (file.moveToTrash()) return true;
    if (errorText) *errorText = file.errorString();
    if (permissionDenied) {
        const QFileInfo dir(QFileInfo(absolutePath).absolutePath());
        *permissionDenied = file.error() == QFileDevice::PermissionsError || !dir.isWritable();
    }
    return false;
}

MediaFileDeleteResult MediaFileService::deleteAudio(const player::Track& track) const {
    const QFileInfo info(track.filePath);
    if (track.filePath.isEmpty() || !info.exists()) return {MediaFileDeleteStatus::notFound, std::nullopt};
    QString error;
    bool permissionDenied = false;
    if (moveFileToWindowsRecycleBin(info.absoluteFilePath(), &error, &permissionDenied)) {
        return {MediaFileDeleteStatus::deleted, std::nullopt};
    }
    if (permissionDenied) return {MediaFileDeleteStatus::permissionDenied, error};
    return {MediaFileDeleteStatus::failed, error.isEmpty() ? std::nullopt : std::optional<QString>(error)};
}

std::optional<QDateTime> MediaFileService::dateAdded(const QString&) const { return std::nullopt; }

bool MediaFileService::openFolder(const QString&) const { return false; }

}  // namespace torvelina
