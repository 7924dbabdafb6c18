#pragma once
// Where the application keeps its files: the per-user application-support folder (disk log,
// preferences file, caches) with the storage folder of record boxes inside it, and the legacy
// storage folder of older installations in the documents folder.

#include <QString>

namespace torvelina {

struct AppDirectories {
    static constexpr const char* kStorageFolderName = "TorvelinaAudio";

    QString supportDirectory;
    QString documentsDirectory;

    QString storageFolder() const {
        return supportDirectory + QLatin1Char('/') + QLatin1String(kStorageFolderName);
    }
    QString legacyStorageFolder() const {
        return documentsDirectory + QLatin1Char('/') + QLatin1String(kStorageFolderName);
    }

    // From the XDG data and documents folders of the current user.
    static AppDirectories standard();
};

}  // namespace torvelina
