/*
 * Fills a list album by album until it holds the number of tracks asked for, deriving every field
 * from the album number, the place in the album and the track's index. Nothing is random, so the
 * same count gives the same library and runs can be compared. Other benchmarks rely on the exact
 * folder names and titles, so changing a formula here can change what they match.
 */
#include "bench/library/synthetic_library.h"

namespace torvelina::bench {

QList<playback::Track> syntheticLibrary(int count) {
    QList<playback::Track> tracks;
    tracks.reserve(count);
    int album = 0;
    while (tracks.size() < count) {
        // Artists come round again after 900 albums: album 907 belongs to artist 7, as album 7
        // does.
        const int artist = album % 900;
        const int size = 10 + album % 5;
        const bool discs = album % 17 == 0;
        const bool cueImage = album % 40 == 5;
        const QString folder = QStringLiteral("/home/user/Music/Artist %1/%2 - Album %3")
                                   .arg(artist)
                                   .arg(1960 + album % 60)
                                   .arg(album);
        // The second condition cuts the last album short so the list ends at exactly `count`.
        for (int n = 1; n <= size && tracks.size() < count; ++n) {
            playback::Track t;
            // Halves round down: of 13 tracks, 1 to 6 are on CD 1 and 7 to 13 on CD 2.
            const QString disc = discs ? QStringLiteral("/CD %1").arg(n <= size / 2 ? 1 : 2) : QString();
            t.filePath = cueImage ? folder + QStringLiteral("/image.flac")
                                  : folder + disc +
                                        QStringLiteral("/%1 Song title number %2.flac")
                                            .arg(n, 2, 10, QLatin1Char('0'))
                                            .arg(tracks.size());
            // Tracks of a disc image share one file path, so the suffix keeps their ids distinct.
            t.id = cueImage ? t.filePath + QStringLiteral("#cue%1").arg(n) : t.filePath;
            t.title = QStringLiteral("Song title number %1").arg(tracks.size());
            t.artist = QStringLiteral("Artist %1").arg(artist);
            t.album = QStringLiteral("Album %1").arg(album);
            t.durationInSeconds = 120 + (tracks.size() * 37) % 300;
            t.albumArtPath =
                QStringLiteral("/home/user/.local/share/torvelina-audio/album_art/cover_%1.jpg").arg(album);
            t.genre = QStringLiteral("Genre %1").arg(album % 25);
            if (album % 9 != 0) t.year = 1960 + album % 60;
            t.trackNumber = n;
            if (discs) t.discNumber = n <= size / 2 ? 1 : 2;
            if (cueImage) {
                // Track 3 runs from 480,000 to 720,000 ms. The last track gets no end.
                t.cueStartMs = std::int64_t(n - 1) * 240'000;
                if (n < size) t.cueEndMs = std::int64_t(n) * 240'000;
            }
            t.addedAt =
                QDateTime::fromMSecsSinceEpoch(1'600'000'000'000LL + std::int64_t(tracks.size()) * 1000, Qt::UTC);
            tracks.append(std::move(t));
        }
        ++album;
    }
    return tracks;
}

}  // namespace torvelina::bench
