/*
 * Wraps another playlist repository so that code under test sees real playlists but cannot change
 * them. Reads are handed to the wrapped repository and return its task unchanged. Writes drop
 * their arguments and end in one shared refusal, so the wrapped repository does not hear of them.
 */
#pragma once
// A playlist store that reads through to another and refuses every write, as one on a
// read-only disk would.

#include "app/features/playback/domain/repositories/playlist_repository.h"

#include <memory>

namespace torvelina::library::testing {

class RefusingPlaylistWrites final : public playback::PlaylistRepository {
public:
    explicit RefusingPlaylistWrites(std::shared_ptr<playback::PlaylistRepository> reads) : reads_(std::move(reads)) {}

    QCoro::Task<QList<playback::Playlist>> getAllPlaylists() override { return reads_->getAllPlaylists(); }
    QCoro::Task<std::optional<playback::Playlist>> getPlaylistById(QString id) override {
        return reads_->getPlaylistById(std::move(id));
    }
    QCoro::Task<Result<void>> createPlaylist(playback::Playlist) override { return refused(); }
    QCoro::Task<Result<void>> deletePlaylist(QString) override { return refused(); }
    QCoro::Task<Result<void>> updatePlaylist(playback::Playlist) override { return refused(); }
    QCoro::Task<Result<void>> addTrackToPlaylist(QString, QString) override { return refused(); }
    QCoro::Task<Result<void>> removeTrackFromPlaylist(QString, QString) override { return refused(); }

private:
    // The refusal is a failed Result and not an exception, so a caller that ignores the Result
    // notices nothing.
    static QCoro::Task<Result<void>> refused() { co_return Result<void>::failure("Read-only file system"); }

    // Shared, so a test can keep its own handle and store playlists through it.
    std::shared_ptr<playback::PlaylistRepository> reads_;
};

}  // namespace torvelina::library::testing
