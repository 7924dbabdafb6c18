/*
 * Turns raw tag text into the values of a metadata record and writes such a record as one JSON
 * object. The cleaning functions give nothing rather than a doubtful value, and appendJson keeps
 * such gaps visible.
 */
#include "app/features/library/data/tags/desktop_audio_metadata.h"

#include "app/core/utils/json_text.h"

namespace torvelina::library {
void DesktopAudioMetadata::appendJson(QByteArray& out) const {
    using namespace json_text;
    out.append("{\"title\":");
    appendOptionalString(out, title);
    out.append(",\"artist\":");
    appendOptionalString(out, artist);
    out.append(",\"album\":");
    appendOptionalString(out, album);
    out.append(",\"durationInSeconds\":");
    appendInteger(out, durationInSeconds);
    out.append(",\"albumArtPath\":");
    appendOptionalString(out, albumArtPath);
    out.append(",\"genre\":");
    appendOptionalString(out, genre);
    out.append(",\"year\":");
    appendOptionalInteger(out, year);
    out.append(",\"discNumber\":");
    appendOptionalInteger(out, discNumber);
    out.append(",\"trackNumber\":");
    appendOptionalInteger(out, trackNumber);
    out.append('}');
}

std::optional<QString> cleanDesktopTag(const QString& text) {
    QString cleaned = text;
    cleaned.remove(QChar(u'\0'));
    // simplified() does not take a byte order mark for white space, so it becomes a space first
    // and is then trimmed or merged.
    cleaned.replace(QChar(0xFEFF), QLatin1Char(' '));
    cleaned = cleaned.simplified();
    if (cleaned.isEmpty() || cleaned.contains(QLatin1String("???"))) return std::nullopt;
    return cleaned;
}

std::optional<std::int64_t> yearOfTagDate(const QString& date) {
    const QString trimmed = date.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed[digits] >= u'0' && trimmed[digits] <= u'9') ++digits;
    // Counts leading digits only: "2020-05-01" stops at the dash and gives 2020, while "20200501"
    // reads as one eight-digit number and fails the range test. The limit of nine keeps the
    // conversion from overflowing.
    if (digits == 0 || digits > 9) return std::nullopt;
    const std::int64_t year = trimmed.left(digits).toLongLong();
    if (year < 1000 || year > 9999) return std::nullopt;
    return year;
}

}  // namespace torvelina::library
