#pragma once
// The album manifest a shared cloud folder may carry ("torvelina_album.json"): the release, its
// cover file and the tags of each audio file. Read only, never written. Finds the manifest and the
// cover image in a folder listing, and answers the tags of one song by its folder-relative path or
// bare name. A file that is not a manifest reads as none; values of the wrong type are dropped one
// by one.

#include "app/core/network/cloud_item.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

namespace torvelina {

class CloudHttpClient;

struct CloudAlbumTrackMetadata {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> genre;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> disc;
    std::optional<std::int64_t> number;
    std::optional<std::int64_t> durationMs;

    bool operator==(const CloudAlbumTrackMetadata&) const = default;
};

class CloudAlbumManifest {
public:
    static constexpr const char* kFileName = "torvelina_album.json";
    static constexpr const char* kSchema = "torvelina.album";
    // A longer file is not read, let alone parsed.
    static constexpr qsizetype kMaxBytes = 512 * 1024;
    // A manifest is small: one that takes longer than this is given up and the folder goes without.
    static constexpr std::chrono::milliseconds kDownloadLimit{10'000};

    std::optional<QString> title;
    std::optional<QString> albumArtist;
    std::optional<std::int64_t> year;
    std::optional<QString> genre;
    std::optional<QString> artworkFile;

    // None when the bytes are longer than kMaxBytes, not JSON, not an object or of another schema.
    static std::optional<CloudAlbumManifest> tryParse(const QByteArray& utf8);
    // The manifest at `url` (GET through `client`, at most kMaxBytes read within kDownloadLimit);
    // none on any failure.
    static QCoro::Task<std::optional<CloudAlbumManifest>> download(CloudHttpClient& client, QUrl url);

    // Trimmed, "\" as "/", leading "./" and then "/" dropped, lower case: the form paths are compared in.
    static QString normalizeRelativePath(const QString& path);
    // The manifest file of a listing: the first file whose name is kFileName in any case.
    static std::optional<CloudItem> manifestItem(const QList<CloudItem>& items);
    // The cover image of a listing: the preferred file's name when one matches it, else the first of
    // the fixed cover names a .jpg/.jpeg/.png/.webp file bears; none otherwise.
    static std::optional<CloudItem> artworkItem(const QList<CloudItem>& items,
                                                const std::optional<QString>& preferredFile = std::nullopt);

    // The entry of a song by its normalised path, else the first entry with the same base name.
    std::optional<CloudAlbumTrackMetadata> trackFor(const QString& path) const;
    // The entries in the manifest's order, keyed by their normalised paths.
    const QList<std::pair<QString, CloudAlbumTrackMetadata>>& tracks() const { return tracks_; }

private:
    void putTrack(const QString& key, CloudAlbumTrackMetadata metadata);

    QList<std::pair<QString, CloudAlbumTrackMetadata>> tracks_;
    QHash<QString, qsizetype> trackIndex_;
};

}  // namespace torvelina
