/*
 * Builds the label and value rows that describe a track. The file facts are read separately by
 * readFileFacts and handed to trackInfoRows, which therefore never touches the disk itself;
 * humanBytes and humanDate turn those facts into text.
 */
#include "app/features/library/presentation/utils/track_info_texts.h"

#include "app/l10n/app_localizations.h"

#include <QFileInfo>

namespace torvelina::library {

QString humanBytes(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    static const char* const kUnits[] = {"КБ", "МБ", "ГБ", "ТБ"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // The limit of 3 is the last index of kUnits. 5368709120 bytes start as 5242880 КБ, then
    // become 5120 МБ and 5.0 ГБ, shown as "5.0 ГБ".
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    const QString number = value >= 100 ? QString::number(value, 'f', 0) : QString::number(value, 'f', 1);
    return number + QLatin1Char(' ') + QString::fromUtf8(kUnits[unit]);
}

QString humanDate(const QDateTime& date) { return date.toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

std::optional<FileFacts> readFileFacts(const QString& filePath) {
    if (filePath.isEmpty() || filePath.startsWith(QLatin1String("http"))) return std::nullopt;
    const QFileInfo info(filePath);
    if (!info.exists()) return std::nullopt;
    return FileFacts{info.size(), info.lastModified()};
}

QList<InfoRow> trackInfoRows(const AppLocalizations& t, const playback::Track& track,
                             const std::optional<FileFacts>& facts) {
    QList<InfoRow> rows{{t.infoTitle(), track.title},
                        {t.infoArtist(), track.artist},
                        {t.infoAlbum(), track.album},
                        {t.infoDuration(), track.formattedDuration()}};
    // Genre and year get a row only when known; title, artist, album, duration and path always
    // have one, even if the value is empty.
    if (track.genre && !track.genre->isEmpty()) rows.append({t.infoGenre(), *track.genre});
    if (track.year) rows.append({t.infoYear(), QString::number(*track.year)});
    rows.append({t.infoPath(), track.filePath, true});
    // The address is tested again here, so a stream shows no file rows even if facts are passed
    // with it.
    if (facts && !track.filePath.startsWith(QLatin1String("http"))) {
        rows.append({t.infoFileSize(), humanBytes(facts->size)});
        rows.append({t.infoModified(), humanDate(facts->modified)});
    }
    return rows;
}

}  // namespace torvelina::library
