#pragma once
// The names of a cloud song as a track: its id ("cloud:", the folder link, "#" and the song's
// path: the mark every part of the program tests to know a cloud song), the album label used where
// nothing better is known, and the title a bare file name gives.

#include "app/core/network/cloud_folder.h"

#include <QString>
#include <QUrl>

namespace torvelina::cloud {

inline constexpr const char* kCloudTrackIdPrefix = "cloud:";

// "cloud:<link>#<path>".
QString cloudTrackId(const QUrl& link, const QString& path);
// The listed folder's name when it has one, else the link's host name.
QString cloudAlbumLabel(const CloudFolder& folder, const QUrl& link);
// The name without its last extension; a name without a dot, or whose only dot leads, stays whole.
QString cloudTrackTitleOf(const QString& name);

}  // namespace torvelina::cloud
