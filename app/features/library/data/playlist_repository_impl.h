#pragma once
// The user's playlists in the "playlists" box, keyed by playlist id. A record that cannot be read
// as a playlist is passed over (and named on the console) so the others stay usable; writes fail
// with a text that names the operation.

#include "app/core/storage/typed_box.h"
#include "app/features/library/data/models/playlist_model.h"
#include "app/features/playback/domain/repositories/playlist_repository.h"

#include <memory>

namespace torvelina::library {

namespace playlist_errors {
inline constexpr const char* kCreate = "Ошибка создания плейлиста: ";
inline constexpr const char* kUpdate = "Ошибка обновления плейлиста: ";
inline constexpr const char* kDelete = "Ошибка удаления плейлиста: ";
inline constexpr const char* kAddTrack = "Ошибка добавления трека: ";
inline constexpr const char* kRemoveTrack = "Ошибка удаления трека: ";
inline constexpr const char* kNotFound = "Плейлист не найден";
}  // namespace playlist_errors

class PlaylistRepositoryImpl final : public playback::PlaylistRepository {
public:
    explicit PlaylistRepositoryImpl(std::shared_ptr<store::Box<PlaylistModel>> box) : box_(std::move(box)) {}

    QCoro::Task<QList<playback::Playlist>> getAllPlaylists() override;
    QCoro::Task<std::optional<playback::Playlist>> getPlaylistById(QString playlistId) override;
    QCoro::Task<Result<void>> createPlaylist(playback::Playlist playlist) override;
    QCoro::Task<Result<void>> deletePlaylist(QString playlistId) override;
    QCoro::Task<Result<void>> updatePlaylist(playback::Playlist playlist) override;
    QCoro::Task<Result<void>> addTrackToPlaylist(QString playlistId, QString trackId) override;
    QCoro::Task<Result<void>> removeTrackFromPlaylist(QString playlistId, QString trackId) override;

private:
    std::shared_ptr<store::Box<PlaylistModel>> box_;
};

}  // namespace torvelina::library
