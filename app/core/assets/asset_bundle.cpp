/*
 * Finds the installed assets folder and reads files from it, as bytes or as UTF-8 text. The folder
 * is settled once per process: an override from the environment wins, then an assets folder beside
 * the program, then one beside the library holding this code. shared() is built on that folder,
 * and both read methods resolve their paths through filePath(). Only texts are kept in memory;
 * readBytes() goes to the disk on each call.
 */
#include "app/core/assets/asset_bundle.h"

#include "app/core/logging/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace torvelina {

namespace {

constexpr const char* kAssetsPrefix = "assets/";

// The folder holding the application library, for a program started from elsewhere.
QString assetLibraryDir() {
    Dl_info info{};
    // Any address inside this library would do for the lookup; dladdr() returns 0 on failure, and
    // the empty result is skipped by the caller.
    if (dladdr(reinterpret_cast<void*>(&AssetBundle::installedAssetsDir), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

}  // namespace

AssetBundle::AssetBundle(QString assetsDir) : assetsDir_(std::move(assetsDir)) {}

QString AssetBundle::installedAssetsDir() {
    // Runs on the first call only, so a later change of the environment variable has no effect.
    static const QString dir = [] {
        const QString override = qEnvironmentVariable(kOverrideVariable);
        if (!override.isEmpty()) {
            Log::info(QStringLiteral("Assets: from ") + QDir(override).absolutePath() +
                      QStringLiteral(" (named by ") + QString::fromLatin1(kOverrideVariable) + QLatin1Char(')'));
            return QDir(override).absolutePath();
        }
        const QString library = assetLibraryDir();
        for (const QString& beside : {QCoreApplication::applicationDirPath(), library}) {
            if (beside.isEmpty()) continue;
            const QString candidate = QDir(beside).filePath(QStringLiteral("assets"));
            if (!QFileInfo(candidate).isDir()) continue;
            const QString found = QFileInfo(candidate).canonicalFilePath();
            Log::info(QStringLiteral("Assets: from ") + found);
            return found;
        }
        Log::warning(QStringLiteral("Assets: none beside the program in ") + QCoreApplication::applicationDirPath());
        // Still returns a path when no folder was found, so the failure shows up as a read error
        // for each asset.
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
    }();
    return dir;
}

AssetBundle& AssetBundle::shared() {
    static AssetBundle bundle(installedAssetsDir());
    return bundle;
}

QString AssetBundle::filePath(const QString& assetPath) const {
    QString relative = assetPath;
    // Paths work with or without the prefix: "assets/a/b.txt" and "a/b.txt" both lead to a/b.txt
    // in the folder.
    if (relative.startsWith(QLatin1String(kAssetsPrefix))) relative.remove(0, int(qstrlen(kAssetsPrefix)));
    return QDir(assetsDir_).filePath(relative);
}

Result<QByteArray> AssetBundle::readBytes(const QString& assetPath) const {
    QFile file(filePath(assetPath));
    if (!file.open(QIODevice::ReadOnly))
        return Error(("Asset " + assetPath + " cannot be read: " + file.errorString()).toStdString());
    return file.readAll();
}

Result<QString> AssetBundle::readText(const QString& assetPath) {
    // Kept under the path as given, so the prefixed and the short form are separate entries. A
    // failed read returns before the insert and is tried again next time.
    if (const auto kept = texts_.constFind(assetPath); kept != texts_.constEnd()) return *kept;
    TORVELINA_TRY_ASSIGN(const QByteArray bytes, readBytes(assetPath));
    const QString text = QString::fromUtf8(bytes);
    texts_.insert(assetPath, text);
    return text;
}

}  // namespace torvelina
