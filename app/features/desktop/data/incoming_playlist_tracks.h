#pragma once
// The tracks of a playlist file handed to the program: its entries (relative ones taken from
// the playlist's own folder, unsafe addresses left out) as opened tracks whose album is the
// playlist's file name. Stream entries (an "http://", "https://", "rtsp://" or "rtmp://" address,
// as written) get the id "radio_" + address and the address's host as artist. A file over 4 MiB,
// or one that cannot be read, gives no tracks.

#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QString>

class AppLocalizations;

namespace torvelina {

inline constexpr qint64 kIncomingPlaylistMaxBytes = 4 * 1024 * 1024;

QList<playback::Track> incomingPlaylistTracks(const QString& absolutePath, const AppLocalizations& texts);

}  // namespace torvelina
