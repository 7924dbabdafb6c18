#pragma once
// One audio file's metadata as the tag worker returns it and the metadata index keeps it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::library {

struct DesktopAudioMetadata {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::int64_t durationInSeconds = 0;  // whole seconds from the tags; 0 when unknown
    std::optional<QString> albumArtPath;
    std::optional<QString> genre;
    std::optional<std::int64_t> year;  // 1000..9999
    // From the tags, so an album lists disc by disc in track order whatever its files are named.
    std::optional<std::int64_t> discNumber;
    std::optional<std::int64_t> trackNumber;

    bool operator==(const DesktopAudioMetadata&) const = default;

    // {"title", "artist", "album", "durationInSeconds", "albumArtPath", "genre", "year",
    // "discNumber", "trackNumber"}, every key written, absent values as null.
    void appendJson(QByteArray& out) const;
};

// NULs removed, white-space runs made one space, trimmed; empty or "???"-holding texts are
// absent (a tag written in a code page the writer did not know).
std::optional<QString> cleanDesktopTag(const QString& text);

// The year of a tag date ("1999", "2020-05-01") when it lies in 1000..9999.
std::optional<std::int64_t> yearOfTagDate(const QString& date);

}  // namespace torvelina::library
