#pragma once
// One playable item: a library file, a CUE track inside a file, a cloud file or a station.
// Equal by every field but `addedAt`, so a track read back from the store equals the scanned one.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace torvelina::playback {

struct Track {
    QString id;
    QString title;
    QString artist;
    QString album;
    QString filePath;
    QStringList alternateStreamUrls;
    QStringList adaptiveFallbackPaths;
    bool isHls = false;
    std::int64_t durationInSeconds = 0;
    std::optional<QString> albumArtPath;
    std::optional<QString> genre;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> discNumber;
    std::optional<std::int64_t> trackNumber;
    std::optional<std::int64_t> cueStartMs;
    std::optional<std::int64_t> cueEndMs;
    std::optional<QDateTime> addedAt;  // not stored in the track box

    // The fields `copyWith` may replace; a field left empty keeps the old value.
    struct Changes {
        std::optional<QStringList> adaptiveFallbackPaths{};
        std::optional<QString> album{};
        std::optional<QString> albumArtPath{};
        std::optional<QString> artist{};
        std::optional<std::int64_t> durationInSeconds{};
        std::optional<QString> genre{};
        std::optional<QString> title{};
        std::optional<std::int64_t> year{};
    };

    Track copyWith(const Changes& changes) const;
    QString formattedDuration() const;  // 187 s -> "3:07"
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const Track& other) const;
};

std::size_t qHash(const Track& track, std::size_t seed = 0);

}  // namespace torvelina::playback
