#pragma once
// The list of playlists every playlist view watches, and every edit a screen can make to it.
// Edits never fail towards the screen: a failure becomes `errorMessage` (localized when it
// happens) and the list stays as it was; a successful edit reloads the whole list. UI thread.

#include "app/features/playback/domain/entities/playlist.h"
#include "app/features/playback/domain/repositories/playlist_repository.h"
#include "platform/base/result.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;

namespace torvelina::library {

struct PlaylistsState {
    QList<playback::Playlist> playlists;  // ids ascending as texts
    bool isLoading = false;
    std::optional<QString> errorMessage;

    // The message is always replaced: every change that sets none clears the last one.
    PlaylistsState copyWith(std::optional<QList<playback::Playlist>> newPlaylists,
                            std::optional<bool> newIsLoading, std::optional<QString> newErrorMessage) const;
    bool operator==(const PlaylistsState&) const = default;
};

class PlaylistsNotifier final : public Notifier<PlaylistsState> {
public:
    using Clock = std::function<QDateTime()>;

    explicit PlaylistsNotifier(std::shared_ptr<playback::PlaylistRepository> repository, Clock now = {});

    QCoro::Task<> loadPlaylists();
    // The name is kept as given, spaces included.
    // The new playlist's id; none when it could not be stored (the state then holds the error).
    QCoro::Task<std::optional<QString>> createPlaylist(QString name);
    // An unknown playlist is left alone without a message.
    QCoro::Task<> renamePlaylist(QString playlistId, QString newName);
    QCoro::Task<> deletePlaylist(QString playlistId);
    QCoro::Task<> addTrackToPlaylist(QString playlistId, QString trackId);
    // Appends the ids not yet in the playlist and gives how many; 0 (and nothing written) when
    // all are there or the playlist is unknown. A refused write answers the message the state
    // shows, so a screen never reports it as "nothing new".
    QCoro::Task<Result<int>> addTracksToPlaylist(QString playlistId, QStringList trackIds);
    // A refused write answers the state's message, as above.
    QCoro::Task<Result<void>> removeTrackFromPlaylist(QString playlistId, QString trackId);
    // An unknown playlist is left alone; an index outside the list is reported.
    QCoro::Task<> reorderTrack(QString playlistId, qsizetype oldIndex, qsizetype newIndex);

private:
    // Creation times in epoch milliseconds, made unique: a playlist made in the same millisecond
    // as another (or as one already stored) takes the next free number.
    QCoro::Task<QString> newPlaylistId(std::int64_t nowMs);
    using Message = QString (AppLocalizations::*)() const;
    // Awaits one write: a failure becomes the message (and the answer's error), a success
    // reloads the list.
    QCoro::Task<Result<void>> finishWrite(QCoro::Task<Result<void>> write, Message message);
    // Both give the message they published.
    QString fail(const QString& message, const QString& details);
    QString fail(const QString& message, const Error& error);

    std::shared_ptr<playback::PlaylistRepository> repository_;
    Clock now_;
    std::int64_t lastIssuedId_ = 0;
};

}  // namespace torvelina::library
