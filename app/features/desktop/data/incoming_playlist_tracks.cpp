/*
 * Reads a playlist file within a size limit, hands its bytes to the importer and turns each entry
 * into a track. Stream addresses and file paths differ in id and artist; the album is the
 * playlist's file name for both.
 */
#include "app/features/desktop/data/incoming_playlist_tracks.h"

#include "app/core/playlist/playlist_import.h"
#include "app/l10n/app_localizations.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace torvelina {

namespace {

bool isStreamEntry(const QString& path) {
    for (const char* scheme : {"http://", "https://", "rtsp://", "rtmp://"})
        if (path.startsWith(QLatin1String(scheme))) return true;
    return false;
}

QString lastSegment(const QString& path) {
    // Either slash may separate folders. With neither, both searches give -1 and the whole text is
    // returned.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

}  // namespace

QList<playback::Track> incomingPlaylistTracks(const QString& absolutePath, const AppLocalizations& t) {
    QList<playback::Track> tracks;
    if (QFileInfo(absolutePath).size() > kIncomingPlaylistMaxBytes) return tracks;
    QFile file(absolutePath);
    if (!file.open(QIODevice::ReadOnly)) return tracks;
    // One byte more than allowed is requested, so a file that grew after the size check is noticed
    // instead of being cut short.
    const QByteArray bytes = file.read(kIncomingPlaylistMaxBytes + 1);
    if (bytes.size() > kIncomingPlaylistMaxBytes) return tracks;
    const QString playlistName = lastSegment(absolutePath);
    for (const playlist::PlaylistEntry& entry : playlist::importPlaylistBytes(bytes, absolutePath)) {
        playback::Track track;
        const bool stream = isStreamEntry(entry.path);
        track.id = stream ? QStringLiteral("radio_") + entry.path : entry.path;
        track.title = entry.displayName();
        if (stream) {
            const QUrl url(entry.path, QUrl::StrictMode);
            // An address that strict parsing refuses has no usable host, so the playlist's name
            // stands in.
            track.artist = url.isValid() ? url.host() : playlistName;
        } else {
            track.artist = t.unknownArtist();
        }
        track.album = playlistName;
        track.filePath = entry.path;
        // 0 stands for a length the playlist does not give.
        track.durationInSeconds = entry.seconds.value_or(0);
        tracks.push_back(std::move(track));
    }
    return tracks;
}

}  // namespace torvelina
