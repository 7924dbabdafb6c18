#pragma once
// How this copy of the player was installed, and so what an update offers it. A copy inside /usr
// or /opt came with a package and is updated by the package manager; any other is portable and
// gets the portable download when the manifest names one.

#include "app/core/update/update_manifest.h"

#include <QString>
#include <QUrl>

namespace torvelina {

enum class UpdateSource { site, store, unknown };

class UpdateInstaller {
public:
    UpdateInstaller() = delete;

    static bool isPortable(const QString& executablePath);
    static UpdateSource sourceFor(const QString& executablePath);
    // The running program's.
    static UpdateSource source();
    static QUrl downloadUrl(const UpdateManifest& manifest, bool portable);
    static std::int64_t downloadSize(const UpdateManifest& manifest, bool portable);
};

}  // namespace torvelina
