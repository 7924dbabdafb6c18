#pragma once
// The list of playlists every playlist view watches. Here it loads the list and reloads it when
// the library strips vanished tracks from playlists; the playlist edits arrive with the
// playlist screens. UI thread.

#include "app/features/player/domain/entities/playlist.h"
#include "app/features/player/domain/repositories/playlist_repository.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina::library {

struct PlaylistsState {
    QList<player::Playlist> playlists;  // ids ascending as texts
    bool isLoading = false;
    std::optional<QString> errorMessage;
    bool operator==(const PlaylistsState&) const = default;
};

class PlaylistsNotifier final : public Notifier<PlaylistsState> {
public:
    explicit PlaylistsNotifier(std::shared_ptr<player::PlaylistRepository> repository)
        : Notifier(PlaylistsState{}), repository_(std::move(repository)) {}

    QCoro::Task<> loadPlaylists();

private:
    std::shared_ptr<player::PlaylistRepository> repository_;
};

}  // namespace torvelina::library
