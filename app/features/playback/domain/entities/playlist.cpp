/*
 * Edits a playlist by value: adding, removing and moving each change a copy of the id list and
 * hand it to `copyWith`, which sets the new update time, so the original stays as it was. The hash
 * covers the same fields as the defaulted equality, and a new field has to be added to it by hand.
 */
#include "app/features/playback/domain/entities/playlist.h"

#include <QHashFunctions>

#include <stdexcept>

namespace torvelina::playback {

// An absent name or id list keeps the old one, but the update time is replaced on each call.
// Description and cover pass through unchanged.
Playlist Playlist::copyWith(std::optional<QString> newName, std::optional<QStringList> newTrackIds,
                            QDateTime newUpdatedAt) const {
    Playlist p = *this;
    if (newName) p.name = *std::move(newName);
    if (newTrackIds) p.trackIds = *std::move(newTrackIds);
    p.updatedAt = std::move(newUpdatedAt);
    return p;
}

Playlist Playlist::addTrack(const QString& trackId, const QDateTime& now) const {
    if (trackIds.contains(trackId)) return *this;
    QStringList ids = trackIds;
    ids.append(trackId);
    return copyWith(std::nullopt, ids, now);
}

Playlist Playlist::removeTrack(const QString& trackId, const QDateTime& now) const {
    QStringList ids = trackIds;
    // Takes out every occurrence: removing a from [a, b, a] leaves [b]. An id that is not there
    // still yields a copy with the new time.
    ids.removeAll(trackId);
    return copyWith(std::nullopt, ids, now);
}

Result<Playlist> Playlist::moveTrack(qsizetype from, qsizetype to, const QDateTime& now) const {
    if (from < 0 || from >= trackIds.size())
        return Result<Playlist>::failure("Playlist.moveTrack: from index out of range");
    QStringList ids = trackIds;
    const QString moved = ids.takeAt(from);
    // Checked after the removal, so `to` counts in the shortened list: in [a, b, c], moving 0 to 2
    // gives [b, c, a], while 3 fails.
    if (to < 0 || to > ids.size())
        return Result<Playlist>::failure("Playlist.moveTrack: to index out of range");
    ids.insert(to, moved);
    return copyWith(std::nullopt, ids, now);
}

QString Playlist::toString() const {
    // Joined, not formatted: a name may itself hold "%1".
    return QStringLiteral("Playlist(id: ") + id + QStringLiteral(", name: ") + name +
           QStringLiteral(", tracks: ") + QString::number(trackIds.size()) + QLatin1Char(')');
}

std::size_t Playlist::hash() const {
    QtPrivate::QHashCombine combine;
    std::size_t h = 0;
    h = combine(h, id);
    h = combine(h, name);
    h = combine(h, description.value_or(QString()));
    // An absent and an empty description feed the same string above; this flag tells them apart,
    // as equality does.
    h = combine(h, description.has_value());
    for (const QString& t : trackIds) h = combine(h, t);
    h = combine(h, trackIds.size());
    h = combine(h, createdAt.toMSecsSinceEpoch());
    h = combine(h, updatedAt.toMSecsSinceEpoch());
    h = combine(h, coverPath.value_or(QString()));
    h = combine(h, coverPath.has_value());
    return h;
}

std::size_t qHash(const Playlist& playlist, std::size_t seed) { return playlist.hash() ^ seed; }

}  // namespace torvelina::playback
