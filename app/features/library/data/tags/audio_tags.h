#pragma once
// What the tag reader gives of one audio file, before any cleaning.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace torvelina::library {

inline constexpr int kFrontCoverPictureType = 3;

struct TagPicture {
    int pictureType = 0;  // the ID3/FLAC picture type; 0 ("other") where the format has none
    QString mimeType;
    QByteArray bytes;
};

struct AudioTags {
    QString title;
    QString artist;
    QString album;
    QString date;  // as written: "1999", "2020-05-01", ...
    QStringList genres;
    std::optional<std::int64_t> trackNumber;  // the number before any "/total"
    std::optional<std::int64_t> discNumber;   // likewise
    QString lyrics;                           // the unsynchronised lyrics, as written
    std::optional<std::int64_t> durationMs;
    std::vector<TagPicture> pictures;  // empty unless pictures were asked for
};

}  // namespace torvelina::library
