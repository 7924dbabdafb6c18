/*
 * Sorts each incoming file, in the order given, into tracks to play or skips to report. The steps
 * run from cheapest to last resort: existence, playlist, playability check, stored record, and at
 * the end a bare track made from the path. The first step that settles a file ends its turn, and a
 * source whose function is empty is passed over. The skips then feed the message for the user.
 */
#include "app/features/desktop/data/incoming_batch.h"

#include "app/l10n/app_localizations.h"

#include <QDir>
#include <QFileInfo>

namespace torvelina {

bool isPlaylistPath(const QString& path) {
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".m3u")) || lower.endsWith(QLatin1String(".m3u8")) ||
           lower.endsWith(QLatin1String(".pls"));
}

IncomingBatch buildIncomingBatch(const QList<IncomingAudio>& files, const QString& workingFolder,
                                 const IncomingBatchSources& sources, const AppLocalizations& texts) {
    IncomingBatch batch;
    for (const IncomingAudio& file : files) {
        const QString path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(file.uri));
        // A uri that ends in a slash has no file name, so it is shown whole.
        const QString shownName =
            QFileInfo(file.uri).fileName().isEmpty() ? file.uri : QFileInfo(file.uri).fileName();
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            batch.skipped.push_back(
                {shownName, info.isDir() ? IncomingSkipReason::folder : IncomingSkipReason::notFound});
            continue;
        }
        if (isPlaylistPath(path) && sources.playlistTracks) {
            const QList<playback::Track> listed = sources.playlistTracks(path);
            // A playlist without tracks falls through to the check below and may still be skipped
            // there.
            if (!listed.isEmpty()) {
                batch.tracks += listed;
                continue;
            }
        }
        // Runs before the library lookup, so a stored record does not bring back a file that
        // cannot play.
        if (sources.check) {
            if (const auto reason = sources.check(path)) {
                batch.skipped.push_back({shownName, *reason});
                continue;
            }
        }
        if (sources.storedTrack) {
            if (auto stored = sources.storedTrack(path)) {
                batch.tracks.push_back(std::move(*stored));
                continue;
            }
        }
        playback::Track track;
        // Without a stored record the absolute path serves as the id as well.
        track.id = path;
        track.title = file.title;
        track.artist = texts.unknownArtist();
        track.album = texts.openedFile();
        track.filePath = path;
        batch.tracks.push_back(std::move(track));
    }
    return batch;
}

QString incomingSkippedMessage(const QList<IncomingSkip>& skipped, const AppLocalizations& t) {
    if (skipped.isEmpty()) return {};
    QStringList lines;
    for (const IncomingSkip& skip : skipped) lines << playback::unplayableFileLine(skip.name, skip.reason, t);
    return t.incomingFilesSkipped(lines.join(QLatin1Char('\n')));
}

}  // namespace torvelina
