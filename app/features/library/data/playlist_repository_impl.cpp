#include "app/features/library/data/playlist_repository_impl.h"

#include "app/features/library/data/library_console.h"

#include <string>

namespace torvelina::library {
namespace {

using playback::Playlist;
using store::BoxKey;

// A closed box refuses the write with its own text.
Result<void> storePlaylist(store::Box<PlaylistModel>& box, const Playlist& playlist) {
    return box.put(BoxKey(playlist.id),
                   std::make_shared<const PlaylistModel>(PlaylistModel::fromEntity(playlist)));
}

// The box throws on a read once it is closed (at shutdown): it is asked first.
bool readable(const store::Box<PlaylistModel>& box) { return box.raw().isOpen(); }

std::optional<Playlist> findPlaylist(const store::Box<PlaylistModel>& box, const QString& id) {
    if (!readable(box)) return std::nullopt;  // a closed box reads as no playlist
    const auto model = box.get(BoxKey(id));
    if (!model) return std::nullopt;
    auto playlist = (*model)->toEntity();
    if (!playlist) return std::nullopt;
    return std::move(playlist.value());
}

// Reads the playlist, changes it and stores it again; `prefix` names the operation in a failure.
template <class Change>
Result<void> editPlaylist(store::Box<PlaylistModel>& box, const QString& id, const char* prefix,
                          Change change) {
    const auto playlist = findPlaylist(box, id);
    if (!playlist) return Result<void>::failure(std::string(prefix) + playlist_errors::kNotFound);
    return storePlaylist(box, change(*playlist)).prefixed(prefix);
}

}  // namespace

QCoro::Task<QList<Playlist>> PlaylistRepositoryImpl::getAllPlaylists() {
    QList<Playlist> playlists;
    if (!readable(*box_)) co_return playlists;  // a closed box reads as no playlists
    for (const auto& model : box_->values()) {
        auto playlist = model->toEntity();
        if (!playlist) {
            // One damaged record costs only itself: the user keeps every other playlist.
            LibraryConsole::library(QStringLiteral("плейлист %1 не читается и пропущен: %2")
                                        .arg(model->id, QString::fromStdString(playlist.errorMessage())));
            continue;
        }
        playlists.append(std::move(playlist.value()));
    }
    co_return playlists;
}

QCoro::Task<std::optional<Playlist>> PlaylistRepositoryImpl::getPlaylistById(QString playlistId) {
    co_return findPlaylist(*box_, playlistId);
}

QCoro::Task<Result<void>> PlaylistRepositoryImpl::createPlaylist(Playlist playlist) {
    co_return storePlaylist(*box_, playlist).prefixed(playlist_errors::kCreate);
}

QCoro::Task<Result<void>> PlaylistRepositoryImpl::updatePlaylist(Playlist playlist) {
    co_return storePlaylist(*box_, playlist).prefixed(playlist_errors::kUpdate);
}

QCoro::Task<Result<void>> PlaylistRepositoryImpl::deletePlaylist(QString playlistId) {
    if (!readable(*box_))
        co_return Result<void>::failure(std::string(playlist_errors::kDelete) + store::kBoxClosedText);
    if (!box_->containsKey(BoxKey(playlistId))) co_return Result<void>::success();
    co_return box_->deleteKey(BoxKey(playlistId)).prefixed(playlist_errors::kDelete);
}

QCoro::Task<Result<void>> PlaylistRepositoryImpl::addTrackToPlaylist(QString playlistId, QString trackId) {
    co_return editPlaylist(*box_, playlistId, playlist_errors::kAddTrack,
                           [&](const Playlist& p) { return p.addTrack(trackId); });
}

QCoro::Task<Result<void>> PlaylistRepositoryImpl::removeTrackFromPlaylist(QString playlistId,
                                                                          QString trackId) {
    co_return editPlaylist(*box_, playlistId, playlist_errors::kRemoveTrack,
                           [&](const Playlist& p) { return p.removeTrack(trackId); });
}

}  // namespace torvelina::library
