#pragma once
// A user playlist of track ids. Edits return a copy with a new update time (taken from `now`,
// which callers may pin for tests).

#include "platform/base/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace torvelina::playback {

struct Playlist {
    QString id;
    QString name;
    std::optional<QString> description;
    QStringList trackIds;  // playing order, duplicates possible
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> coverPath;

    Playlist copyWith(std::optional<QString> newName, std::optional<QStringList> newTrackIds,
                      QDateTime newUpdatedAt) const;
    // Unchanged (this playlist itself) when the id is there already.
    Playlist addTrack(const QString& trackId, const QDateTime& now = QDateTime::currentDateTime()) const;
    Playlist removeTrack(const QString& trackId, const QDateTime& now = QDateTime::currentDateTime()) const;
    // Fails for an index outside the list (the list's length counts as a place to move to).
    Result<Playlist> moveTrack(qsizetype from, qsizetype to,
                               const QDateTime& now = QDateTime::currentDateTime()) const;

    QString toString() const;
    std::size_t hash() const;
    bool operator==(const Playlist&) const = default;
};

std::size_t qHash(const Playlist& playlist, std::size_t seed = 0);

}  // namespace torvelina::playback
