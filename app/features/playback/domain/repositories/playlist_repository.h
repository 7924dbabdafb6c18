#pragma once
// The user's playlists as stored. Reading never fails (an unreadable store reads as no playlists,
// an unreadable record is passed over); every write reports a failure with a text that names
// the operation.

#include "app/features/playback/domain/entities/playlist.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace torvelina::playback {

class PlaylistRepository {
public:
    virtual ~PlaylistRepository() = default;
    // Ids ascending as texts.
    virtual QCoro::Task<QList<Playlist>> getAllPlaylists() = 0;
    virtual QCoro::Task<std::optional<Playlist>> getPlaylistById(QString playlistId) = 0;
    virtual QCoro::Task<Result<void>> createPlaylist(Playlist playlist) = 0;
    // Writes nothing for an id that is not stored.
    virtual QCoro::Task<Result<void>> deletePlaylist(QString playlistId) = 0;
    virtual QCoro::Task<Result<void>> updatePlaylist(Playlist playlist) = 0;
    virtual QCoro::Task<Result<void>> addTrackToPlaylist(QString playlistId, QString trackId) = 0;
    virtual QCoro::Task<Result<void>> removeTrackFromPlaylist(QString playlistId, QString trackId) = 0;
};

}  // namespace torvelina::playback
