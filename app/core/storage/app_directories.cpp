#include "app/core/storage/app_directories.h"

#include <QStandardPaths>

namespace torvelina {

AppDirectories AppDirectories::standard() {
    AppDirectories dirs;
    // A fixed folder name rather than the running executable's, so the program and its tools
    // share one place.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty()) dirs.supportDirectory = data + QStringLiteral("/torvelina-audio");
    dirs.documentsDirectory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dirs;
}

}  // namespace torvelina
