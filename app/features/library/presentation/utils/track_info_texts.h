#pragma once
// The texts of the track information dialog: byte counts, dates and the rows in their order.

#include "app/features/playback/domain/entities/track.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

namespace torvelina::library {

// "1023 B", "1.5 КБ", "150 КБ", "1.0 МБ"; past ТБ it stays in ТБ.
QString humanBytes(qint64 bytes);
// "05.03.2024 09:07", in the time zone the date carries.
QString humanDate(const QDateTime& date);

struct FileFacts {
    qint64 size = 0;
    QDateTime modified;
};
// The size and modification time of a local file; none for streams and missing files. Reads the
// file system: call it off the UI thread.
std::optional<FileFacts> readFileFacts(const QString& filePath);

struct InfoRow {
    QString label;
    QString value;
    bool isPath = false;
    bool operator==(const InfoRow&) const = default;
};
// The rows in their order; the file rows only when the facts are known.
QList<InfoRow> trackInfoRows(const AppLocalizations& texts, const playback::Track& track,
                             const std::optional<FileFacts>& facts);

}  // namespace torvelina::library
