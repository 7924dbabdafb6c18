/*
 * Gives file-reading targets one scratch folder per process and the helpers that fill, read and
 * empty it. The first call to scratchFolder picks and creates the folder, later calls return the
 * same path, and clearScratchFolder empties it between inputs.
 */
#include "fuzz/support/fuzz_inputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>
#include <memory>

namespace torvelina::fuzz {

const QString& scratchFolder() {
    // Thousands of files are written per second: the RAM disk spares the real one.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.absoluteFilePath() : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/torvelina-fuzz-XXXXXX"));
    }();
    // An invalid folder becomes an empty path, so the check below covers a failed creation.
    static const QString path = folder->isValid() ? folder->path() : QString();
    if (path.isEmpty()) std::abort();  // nowhere to write: every file target would report nonsense
    return path;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as failure too.
    return file.write(bytes) == bytes.size();
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    // Callers get the same empty array for an unreadable file and an empty one.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void silenceQtMessages() {
    if (qEnvironmentVariableIsSet("TORVELINA_FUZZ_VERBOSE")) return;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

void clearScratchFolder() {
    QDir folder(scratchFolder());
    // Subfolders are not listed, so they stay.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        folder.remove(name);
}

}  // namespace torvelina::fuzz
