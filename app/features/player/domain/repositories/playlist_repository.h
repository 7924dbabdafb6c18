/*
 * Declares playlist storage as an abstract interface of awaitable tasks. Arguments come by value,
 * so a suspended coroutine keeps its own copies instead of references to variables that may be
 * gone.
 */
#pragma once

#include "app/features/player/domain/entities/playlist.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace torvelina::player {

class PlaylistRepository {
public:
    virtual ~PlaylistRepository() = default;
    virtual QCoro::Task<QList<Playlist>> getAllPlaylists() = 0;
    virtual QCoro::Task<void> createPlaylist(Playlist playlist) = 0;
    virtual QCoro::Task<void> deletePlaylist(QString playlistId) = 0;
    virtual QCoro::Task<void> updatePlaylist(Playlist playlist) = 0;
    // The optional lets an implementation answer that there is no such playlist.
    virtual QCoro::Task<std::optional<Playlist>> getPlaylistById(QString playlistId) = 0;
    virtual QCoro::Task<void> addTrackToPlaylist(QString playlistId, QString trackId) = 0;
    virtual QCoro::Task<void> removeTrackFromPlaylist(QString playlistId, QString trackId) = 0;
};

}  // namespace torvelina::player
