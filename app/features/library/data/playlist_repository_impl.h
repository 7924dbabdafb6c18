#pragma once
// The user's playlists in the "playlists" box, keyed by playlist id. Reading never fails (a
// damaged record reads as no playlists); writes fail with a text that names the operation.

#include "app/features/library/data/models/playlist_model.h"
#include "app/core/storage/typed_box.h"
#include "app/features/player/domain/repositories/playlist_repository.h"

#include <memory>

namespace torvelina::library {

class PlaylistRepositoryImpl final : public player::PlaylistRepository {
public:
    explicit PlaylistRepositoryImpl(std::shared_ptr<store::Box<PlaylistModel>> box) : box_(std::move(box)) {}

    QCoro::Task<QList<player::Playlist>> getAllPlaylists() override;
    QCoro::Task<void> createPlaylist(player::Playlist playlist) override;
    QCoro::Task<void> deletePlaylist(QString playlistId) override;
    QCoro::Task<void> updatePlaylist(player::Playlist playlist) override;
    QCoro::Task<std::optional<player::Playlist>> getPlaylistById(QString playlistId) override;
    QCoro::Task<void> addTrackToPlaylist(QString playlistId, QString trackId) override;
    QCoro::Task<void> removeTrackFromPlaylist(QString playlistId, QString trackId) override;

private:
    std::shared_ptr<store::Box<PlaylistModel>> box_;
};

}  // namespace torvelina::library
