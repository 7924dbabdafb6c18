/*
 * Tries a rename first and falls back to copying and then removing the original. The file
 * operations come in as functions, so a caller can replace them.
 */
#include "app/core/storage/file_set_aside.h"

#include <QFile>

namespace torvelina {

FileSetAsideOps FileSetAsideOps::system() {
    FileSetAsideOps ops;
    ops.rename = [](const QString& from, const QString& to) { return QFile::rename(from, to); };
    ops.copy = [](const QString& from, const QString& to) { return QFile::copy(from, to); };
    ops.remove = [](const QString& path) { return QFile::remove(path); };
    return ops;
}

// For example, "/d/a.box" at 1700000000000 becomes "/d/a.box.broken-1700000000000".
QString brokenFilePath(const QString& path, std::int64_t epochMs) {
    return path + QStringLiteral(".broken-") + QString::number(epochMs);
}

Result<QString> setFileAside(const QString& path, std::int64_t epochMs, const FileSetAsideOps& ops) {
    const QString target = brokenFilePath(path, epochMs);
    // QFile's rename and copy refuse an existing target, so with system() an earlier set-aside
    // file is not overwritten.
    if (ops.rename(path, target)) return target;
    if (ops.copy(path, target)) {
        if (ops.remove(path)) return target;
        // The copy is safe; the original stays too, so the caller must not reuse that path.
        return Result<QString>::failure("copied to " + target.toStdString() + " but could not remove " +
                                        path.toStdString());
    }
    return Result<QString>::failure("could not rename or copy " + path.toStdString());
}

}  // namespace torvelina
