/*
 * Derives a cloud song's id, album label and title purely from the link, path and names given.
 */
#include "app/features/cloud/domain/cloud_track_id.h"

namespace torvelina::cloud {

QString cloudTrackId(const QUrl& link, const QString& path) {
    return QLatin1String(kCloudTrackIdPrefix) + link.toString() + QLatin1Char('#') + path;
}

QString cloudAlbumLabel(const CloudFolder& folder, const QUrl& link) {
    return folder.name.isEmpty() ? link.host() : folder.name;
}

QString cloudTrackTitleOf(const QString& name) {
    // "a.b.mp3" gives "a.b"; in ".mp3" the dot is at 0, so nothing is cut.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace torvelina::cloud
