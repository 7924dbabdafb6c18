#pragma once
// The data files shipped with the program ("assets/..."), found as the fonts are: in the "assets"
// folder beside the program, else beside the application library. TORVELINA_ASSETS_DIR names
// another folder to use in its place (a test start runs the real program on fixture assets); the
// program logs the folder it uses. Texts read once are kept for the life of the bundle. UI thread
// only.

#include "platform/base/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace torvelina {

class AssetBundle {
public:
    static constexpr const char* kOverrideVariable = "TORVELINA_ASSETS_DIR";

    // A bundle over the folder that stands for "assets"; paths given to it begin with "assets/".
    explicit AssetBundle(QString assetsDir);

    // The program's bundle: the override, beside the program, beside the library (the first
    // that exists; else the folder beside the program, where reads fail).
    static AssetBundle& shared();
    // The "assets" folder that `shared` reads from.
    static QString installedAssetsDir();

    const QString& assetsDir() const { return assetsDir_; }
    // The file's place on disk for a path such as "assets/radio/world-verified.json".
    QString filePath(const QString& assetPath) const;

    Result<QByteArray> readBytes(const QString& assetPath) const;
    // The file as UTF-8 text; a successful read is kept and served again.
    Result<QString> readText(const QString& assetPath);

private:
    QString assetsDir_;
    QHash<QString, QString> texts_;
};

}  // namespace torvelina
