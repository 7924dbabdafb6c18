/*
 * Judges from the executable's path how this copy was installed, and picks the address and size of
 * the download that suits it.
 */
#include "app/core/update/update_installer.h"

#include <QCoreApplication>
#include <QDir>

namespace torvelina {

bool UpdateInstaller::isPortable(const QString& executablePath) {
    // Cleaning folds "..", so "/opt/../home/x" counts as portable. The closing slash in each
    // prefix keeps "/usrlocal" from matching.
    const QString path = QDir::cleanPath(executablePath);
    return !path.startsWith(QLatin1String("/usr/")) && !path.startsWith(QLatin1String("/opt/"));
}

UpdateSource UpdateInstaller::sourceFor(const QString& executablePath) {
    if (executablePath.isEmpty()) return UpdateSource::unknown;
    return isPortable(executablePath) ? UpdateSource::site : UpdateSource::store;
}

UpdateSource UpdateInstaller::source() { return sourceFor(QCoreApplication::applicationFilePath()); }

QUrl UpdateInstaller::downloadUrl(const UpdateManifest& manifest, bool portable) {
    return portable && manifest.portableUrl ? *manifest.portableUrl : manifest.url;
}

std::int64_t UpdateInstaller::downloadSize(const UpdateManifest& manifest, bool portable) {
    // Same condition as in downloadUrl, so the size belongs to the address offered.
    return portable && manifest.portableUrl ? manifest.portableSizeBytes : manifest.sizeBytes;
}

}  // namespace torvelina
