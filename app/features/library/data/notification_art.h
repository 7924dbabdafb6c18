#pragma once
// A cover picture file for a local track, for callers that need a plain image path (the media
// session, folder covers): a cover picture in the track's folder, or the picture embedded in the
// file, copied once into a cache in the temporary folder. Which comes first follows the
// folder-art-first setting. Nothing is reported: every failure means "no picture here".

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina {

class NotificationArt {
public:
    static constexpr const char* kCacheFolderName = "tvl_shtorka_art";

    // The cache lies in `temporaryFolder`'s "tvl_shtorka_art".
    explicit NotificationArt(QString temporaryFolder);

    // A picture file for the audio file at `path`, else `fallback`; an empty path, an address
    // ("http...") or a missing file gives the fallback without reading anything.
    QCoro::Task<std::optional<QString>> find(QString path, std::optional<QString> fallback);

    // "<sha1>.img": the digest of the path, its size and modification time, so a changed file
    // gets a new cache file. Taken over the UTF-8 bytes, so no two paths share a picture.
    static QString cacheFileName(const QString& path, std::int64_t sizeBytes, std::int64_t modifiedMs);

private:
    std::optional<QString> fromFolder(const QString& folder) const;
    QCoro::Task<std::optional<QString>> fromPocket(QString path);
    std::optional<QString> cacheDir();

    QString temporaryFolder_;
    std::optional<QString> cacheDir_;  // remembered once made
};

}  // namespace torvelina
