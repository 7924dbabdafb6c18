#pragma once
// The user's own covers for a whole folder or a whole album, kept in "cover_overrides.json" in
// the application-data folder and laid over the tracks' own artwork whenever the library loads or
// rescans. A folder's cover beats an album's. Images the user picks are copied into
// "covers_manual" first, so the cover stays when the original moves. UI thread.

#include "app/features/playback/domain/entities/track.h"
#include "platform/base/result.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::library {

class CoverOverrides {
public:
    static constexpr const char* kFileName = "cover_overrides.json";
    static constexpr const char* kImportFolderName = "covers_manual";

    // Reads the file once; a missing, unreadable or malformed file gives empty overrides (a folders
    // map already read stays when the albums map fails).
    static std::shared_ptr<CoverOverrides> load(const QString& supportDirectory,
                                                std::function<std::int64_t()> nowMs = {});

    bool isEmpty() const { return folders_.isEmpty() && albums_.isEmpty(); }

    // A local file: a path, not a link, and not a station.
    static bool isLocal(const playback::Track& track);
    // The track's folder as spelt in its path ("/music/a/01.flac" -> "/music/a").
    static QString folderKey(const playback::Track& track);
    // Artist and album, trimmed and lower-cased, joined by "|".
    static QString albumKey(const playback::Track& track);

    std::optional<QString> forTrack(const playback::Track& track) const;
    // The tracks with their overridden covers; the very same list when nothing changes.
    QList<playback::Track> apply(const QList<playback::Track>& tracks) const;

    // Each change is kept at once and written through; a failed write is reported and the change
    // stays in effect for this run.
    Result<void> setFolder(const QString& folderKey, const QString& imagePath);
    Result<void> setAlbum(const QString& albumKey, const QString& imagePath);
    Result<void> removeFor(const playback::Track& track);

    // Copies the image into "covers_manual" under a name no other import has, with the source
    // file name's lower-cased extension (".jpg" without one); gives the copy's path.
    Result<QString> importImage(const QString& sourcePath);

    const QMap<QString, QString>& folders() const { return folders_; }
    const QMap<QString, QString>& albums() const { return albums_; }

private:
    CoverOverrides(QString supportDirectory, std::function<std::int64_t()> nowMs);
    Result<void> save() const;

    QString supportDirectory_;
    std::function<std::int64_t()> nowMs_;
    QMap<QString, QString> folders_;
    QMap<QString, QString> albums_;
};

}  // namespace torvelina::library
