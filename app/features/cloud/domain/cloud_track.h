#pragma once
// A song of a cloud folder as an ordinary track: its fields from the album manifest's entry, the
// manifest's release, the album label and the pictures known so far, in that order of preference.

#include "app/core/network/cloud_album_manifest.h"
#include "app/features/cloud/domain/cloud_track_id.h"
#include "app/features/playback/domain/entities/track.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace torvelina::cloud {

// What a folder's tracks are built from besides each song and its address.
struct CloudTrackContext {
    QUrl link;
    QString albumLabel;
    std::optional<CloudAlbumManifest> manifest;
    // Pictures found in songs' own tags, by the song's path.
    QHash<QString, QString> songPictures;
    // The folder's cover: a local file, or its remote address while no file was made.
    std::optional<QString> cover;
};

playback::Track cloudTrackFor(const CloudItem& song, const QString& address, const CloudTrackContext& context);

}  // namespace torvelina::cloud
