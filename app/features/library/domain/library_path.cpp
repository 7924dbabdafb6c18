/*
 * Cuts paths and file names at their last "/" or "." by plain text search, without asking the file
 * system.
 */
#include "app/features/library/domain/library_path.h"

namespace torvelina::library {

QString fileNameOf(const QString& path) {
    const qsizetype slash = lastSlashOf(path);
    return slash < 0 ? path : path.mid(slash + 1);
}

// Both "/a.mp3" and "a.mp3" give an empty folder, so the result does not tell the root from no
// folder.
QString folderOf(const QString& path) {
    const qsizetype slash = lastSlashOf(path);
    return slash < 0 ? QString() : path.left(slash);
}

QString fileExtensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/'))) return {};
    return path.mid(dot).toLower();
}

// ".mp3" has an empty stem.
QString stemOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < fileName.lastIndexOf(QLatin1Char('/'))) return fileName;
    return fileName.left(dot);
}

// An empty folder gives "/name".
QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

}  // namespace torvelina::library
