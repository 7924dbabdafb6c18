#pragma once
// Title, artist and album read from a file's path, for files whose tags say nothing: names like
// "Artist - Title 1234567.mp3" in an album folder are common in downloaded music.

#include <QString>

namespace torvelina::library {

struct UnknownNames {
    QString artist;  // "Unknown artist" in the current language
    QString album;
    QString track;
};

struct TrackNames {
    QString title;
    QString artist;
    QString album;
    bool operator==(const TrackNames&) const = default;
};

// "_" runs become spaces, a trailing run of six or more digits goes, and " - " (spaces around a
// hyphen) splits artist from title; otherwise the folder names the artist, and the folder is the
// album. A folder named "music" says nothing, so the unknown names stand in.
TrackNames namesFromPath(const QString& path, const UnknownNames& unknown);

}  // namespace torvelina::library
