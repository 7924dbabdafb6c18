#pragma once
// Pictures of cloud folders kept on disk so the player shows them as local files: folder covers
// downloaded from a folder, and pictures found in the tags of cloud songs. One folder,
// "cloud_artwork_cache" in the application-support folder, shared by every instance; each entry is
// one file named by the SHA-256 of its key. An entry counts only when the file is a usable image
// (1 to 12 MiB, a JPEG, PNG or WebP signature), so a half-written or damaged file is never handed
// out. Writes go through a temporary file and a rename that never replaces a usable entry: the
// first writer wins, and a damaged entry is replaced by the next good picture. Entries are never
// deleted. Every operation answers a path or none; none of them fails.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina {

class CloudHttpClient;

class CloudArtworkCache {
public:
    static constexpr const char* kFolderName = "cloud_artwork_cache";
    // Inclusive: an announced size, a downloaded body, stored bytes and a file on disk.
    static constexpr std::int64_t kMaxBytes = 12'582'912;
    static constexpr std::chrono::seconds kFetchTimeout{15};

    // Over the shared client and the user's application-support folder.
    CloudArtworkCache();
    CloudArtworkCache(CloudHttpClient& client, QString supportDirectory);

    // The ".img" entry of `key` when it is a usable image.
    QCoro::Task<std::optional<QString>> lookup(QString key) const;
    // Keeps picture bytes (from a song's tags) as the ".img" entry of `key`; an existing usable
    // entry is kept and its path returned without writing.
    QCoro::Task<std::optional<QString>> store(QByteArray bytes, QString key) const;
    // Downloads the image at `url` into the entry named by `key` and the safe extension of `name`;
    // `size` is what the listing announced (0 when unknown). No download when a usable entry exists.
    QCoro::Task<std::optional<QString>> fetch(QString key, QString name, std::int64_t size, QUrl url) const;

    QString folder() const;
    // The entry file of `key` with `extension` (".img", ".jpg", ...).
    QString entryPath(const QString& key, const QString& extension) const;

    // JPEG (FF D8 FF), PNG (its 8-byte signature) or WebP ("RIFF" .... "WEBP") at the start.
    static bool hasImageSignature(const QByteArray& head);
    // Exists, 1 to kMaxBytes long, and starts with an image signature.
    static bool isUsableImage(const QString& path);
    // ".jpg" for .jpg and .jpeg, ".png" and ".webp" as they are, ".img" for anything else; any case.
    static QString safeExtension(const QString& name);

private:
    QCoro::Task<std::optional<QString>> keep(QByteArray bytes, QString target) const;

    CloudHttpClient& client_;
    QString supportDirectory_;
};

}  // namespace torvelina
