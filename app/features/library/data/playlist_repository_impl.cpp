#include "app/features/library/data/playlist_repository_impl.h"

#include <stdexcept>

namespace torvelina::library {
namespace {

using player::Playlist;
using store::BoxKey;

[[noreturn]] void fail(const char* operation, const std::string& cause) {
    throw std::runtime_error(std::string(operation) + cause);
}

void store(store::Box<PlaylistModel>& box, const Playlist& playlist, const char* operation) {
    try {
        auto put = box.put(BoxKey(playlist.id),
                           std::make_shared<const PlaylistModel>(PlaylistModel::fromEntity(playlist)));
        if (!put) fail(operation, put.errorMessage());
    } catch (const store::BoxClosedError& e) {
        fail(operation, e.what());
    }
}

std::optional<Playlist> find(const store::Box<PlaylistModel>& box, const QString& id) {
    try {
        const auto model = box.get(BoxKey(id));
        if (!model) return std::nullopt;
        auto playlist = (*model)->toEntity();
        if (!playlist) return std::nullopt;
        return std::move(playlist.value());
    } catch (const std::exception&) {
        return std::nullopt;  // a closed box reads as no playlist
    }
}

}  // namespace

QCoro::Task<QList<Playlist>> PlaylistRepositoryImpl::getAllPlaylists() {
    QList<Playlist> playlists;
    try {
        for (const auto& model : box_->values()) {
            auto playlist = model->toEntity();
            if (!playlist) co_return QList<Playlist>();  // one damaged record: no playlists at all
            playlists.append(std::move(playlist.value()));
        }
    } catch (const std::exception&) {
        co_return QList<Playlist>();
    }
    co_return playlists;
}

QCoro::Task<std::optional<Playlist>> PlaylistRepositoryImpl::getPlaylistById(QString playlistId) {
    co_return find(*box_, playlistId);
}

QCoro::Task<void> PlaylistRepositoryImpl::createPlaylist(Playlist playlist) {
    store(*box_, playlist, "Ошибка создания плейлиста: ");
    co_return;
}

QCoro::Task<void> PlaylistRepositoryImpl::updatePlaylist(Playlist playlist) {
    store(*box_, playlist, "Ошибка обновления плейлиста: ");
    co_return;
}

QCoro::Task<void> PlaylistRepositoryImpl::deletePlaylist(QString playlistId) {
    try {
        if (box_->containsKey(BoxKey(playlistId))) {
            if (auto deleted = box_->deleteKey(BoxKey(playlistId)); !deleted) {
                fail("Ошибка удаления плейлиста: ", deleted.errorMessage());
            }
        }
    } catch (const store::BoxClosedError& e) {
        fail("Ошибка удаления плейлиста: ", e.what());
    }
    co_return;
}

QCoro::Task<void> PlaylistRepositoryImpl::addTrackToPlaylist(QString playlistId, QString trackId) {
    const auto playlist = find(*box_, playlistId);
    if (!playlist) fail("Ошибка добавления трека: ", "Плейлист не найден");
    store(*box_, playlist->addTrack(trackId), "Ошибка добавления трека: ");
    co_return;
}

QCoro::Task<void> PlaylistRepositoryImpl::removeTrackFromPlaylist(QString playlistId, QString trackId) {
    const auto playlist = find(*box_, playlistId);
    if (!playlist) fail("Ошибка удаления трека: ", "Плейлист не найден");
    store(*box_, playlist->removeTrack(trackId), "Ошибка удаления трека: ");
    co_return;
}

}  // namespace torvelina::library
