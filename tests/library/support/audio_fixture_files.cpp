/*
 * Makes tagged audio files by copying a base file and writing tags into the copy. The slow ffmpeg
 * run happens on the first request for an extension; later requests get the remembered path. Tests
 * change the copies and not the base, so one test's tags do not reach another's file.
 */
#include "tests/library/support/audio_fixture_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace torvelina::testing {

QString generatedAudioFile(const QString& extension) {
    static QTemporaryDir folder;
    static std::map<QString, QString> made;
    if (const auto it = made.find(extension); it != made.end()) return it->second;
    const QString path = folder.filePath(QStringLiteral("base") + extension);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                  "-ac", "1", path});
    // A failed run is not remembered, so the next request for this extension runs ffmpeg again.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg could not make " << path.toStdString() << ": "
                      << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    made[extension] = path;
    return path;
}

bool makeAudioFile(const QString& path, const TagSpec& tags) {
    const QString base = generatedAudioFile(QLatin1Char('.') + QFileInfo(path).suffix().toLower());
    if (base.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not overwrite, so a file left at the path would make it fail.
    QFile::remove(path);
    if (!QFile::copy(base, path)) {
        ADD_FAILURE() << "cannot copy to " << path.toStdString();
        return false;
    }
    // The copy takes over the base file's permissions; the owner needs write access for the tags.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!writeTags(path, tags)) {
        ADD_FAILURE() << "cannot tag " << path.toStdString();
        return false;
    }
    return true;
}

}  // namespace torvelina::testing
