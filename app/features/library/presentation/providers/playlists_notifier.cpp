/*
 * Runs each playlist edit as a repository write followed by a full reload, so the state shows what
 * the repository holds and not a local guess. Edits that need the current content first read the
 * playlist by id, build a changed copy and hand its write to finishWrite, which either publishes a
 * localized message through fail or calls loadPlaylists. The public coroutines hold keepAlive
 * across their waits, and the private ones rely on that. After a wait, disposed() is checked
 * before the state is set.
 */
#include "app/features/library/presentation/providers/playlists_notifier.h"

#include "app/core/localization/l10n.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>

namespace torvelina::library {
namespace {

using playback::Playlist;

QString playlistErrorText(const Error& error) { return QString::fromStdString(error.message); }

}  // namespace

PlaylistsState PlaylistsState::copyWith(std::optional<QList<Playlist>> newPlaylists,
                                        std::optional<bool> newIsLoading,
                                        std::optional<QString> newErrorMessage) const {
    // Starts from a full copy, so an absent list or flag keeps its value: fail passes two nullopts
    // and changes the message alone.
    PlaylistsState next = *this;
    if (newPlaylists) next.playlists = *std::move(newPlaylists);
    if (newIsLoading) next.isLoading = *newIsLoading;
    next.errorMessage = std::move(newErrorMessage);
    return next;
}

PlaylistsNotifier::PlaylistsNotifier(std::shared_ptr<playback::PlaylistRepository> repository, Clock now)
    : Notifier(PlaylistsState{}), repository_(std::move(repository)), now_(std::move(now)) {
    // The default argument is an empty function, and calling one throws std::bad_function_call, so
    // the system clock takes its place.
    if (!now_) now_ = [] { return QDateTime::currentDateTime(); };
}

QString PlaylistsNotifier::fail(const QString& message, const QString& details) {
    const QString text = L10n::current().errWithDetails(message, details);
    // After disposal nothing is published, but the caller still gets the text for its own answer.
    if (!disposed()) setState(state().copyWith(std::nullopt, std::nullopt, text));
    return text;
}

QString PlaylistsNotifier::fail(const QString& message, const Error& error) {
    return fail(message, playlistErrorText(error));
}

QCoro::Task<Result<void>> PlaylistsNotifier::finishWrite(QCoro::Task<Result<void>> write, Message message) {
    const Result<void> written = co_await write;
    // The message is looked up only on failure, in the language current at that moment, and the
    // same text goes into both the state and the result.
    if (!written) co_return Result<void>::failure(fail(std::invoke(message, L10n::current()), written.error()).toStdString());
    // The write did succeed, so disposal in the meantime skips only the reload and is not reported
    // as an error.
    if (disposed()) co_return Result<void>::success();
    auto reloading = loadPlaylists();
    co_await reloading;
    co_return Result<void>::success();
}

QCoro::Task<> PlaylistsNotifier::loadPlaylists() {
    auto alive = keepAlive();
    // The old list stays in the state while the new one is read, so views are not emptied during a
    // reload.
    setState(state().copyWith(std::nullopt, true, std::nullopt));
    // The repository reads a closed store as no playlists and skips a record it cannot read.
    auto reading = repository_->getAllPlaylists();
    QList<Playlist> playlists = co_await reading;
    if (disposed()) co_return;
    setState(state().copyWith(std::move(playlists), false, std::nullopt));
}

QCoro::Task<QString> PlaylistsNotifier::newPlaylistId(std::int64_t nowMs) {
    // Starting above the last issued number keeps ids rising even when the clock stands still or
    // goes back: with 1000 issued and the clock at 1000 the search starts at 1001, and if that one
    // is taken it gives 1002.
    std::int64_t candidate = std::max(nowMs, lastIssuedId_ + 1);
    for (;;) {
        const QString id = QString::number(candidate);
        // Both places are asked, since the state's list may not be loaded yet or may lag behind
        // the repository; a hit in either moves on to the next number.
        const bool listed = std::any_of(state().playlists.cbegin(), state().playlists.cend(),
                                        [&](const Playlist& p) { return p.id == id; });
        auto looking = repository_->getPlaylistById(id);
        const std::optional<Playlist> stored = co_await looking;
        if (!listed && !stored) break;
        ++candidate;
    }
    lastIssuedId_ = candidate;
    co_return QString::number(candidate);
}

QCoro::Task<std::optional<QString>> PlaylistsNotifier::createPlaylist(QString name) {
    auto alive = keepAlive();
    // One clock reading serves the id and both dates; the id can still be larger than the creation
    // time when numbers were taken.
    const QDateTime now = now_();
    auto numbering = newPlaylistId(now.toMSecsSinceEpoch());
    Playlist playlist;
    playlist.id = co_await numbering;
    playlist.name = name;
    playlist.createdAt = now;
    playlist.updatedAt = now;
    auto finishing = finishWrite(repository_->createPlaylist(playlist), &AppLocalizations::errCreate);
    // Callers add to this id only: "the last playlist of the list" may be an older one when
    // the write failed.
    if (!co_await finishing) co_return std::nullopt;
    co_return playlist.id;
}

QCoro::Task<> PlaylistsNotifier::renamePlaylist(QString playlistId, QString newName) {
    auto alive = keepAlive();
    // Read from the repository and not from the state, so that a list loaded earlier cannot write
    // old tracks back along with the new name.
    auto looking = repository_->getPlaylistById(playlistId);
    const std::optional<Playlist> playlist = co_await looking;
    if (disposed() || !playlist) co_return;
    auto finishing =
        finishWrite(repository_->updatePlaylist(playlist->copyWith(newName, std::nullopt, now_())),
                    &AppLocalizations::errRename);
    co_await finishing;
}

QCoro::Task<> PlaylistsNotifier::deletePlaylist(QString playlistId) {
    auto alive = keepAlive();
    auto finishing = finishWrite(repository_->deletePlaylist(playlistId), &AppLocalizations::errDelete);
    co_await finishing;
}

QCoro::Task<> PlaylistsNotifier::addTrackToPlaylist(QString playlistId, QString trackId) {
    auto alive = keepAlive();
    auto finishing =
        finishWrite(repository_->addTrackToPlaylist(playlistId, trackId), &AppLocalizations::errAdd);
    co_await finishing;
}

QCoro::Task<Result<int>> PlaylistsNotifier::addTracksToPlaylist(QString playlistId, QStringList trackIds) {
    auto alive = keepAlive();
    auto looking = repository_->getPlaylistById(playlistId);
    const std::optional<Playlist> playlist = co_await looking;
    if (disposed() || !playlist) co_return 0;
    // Compared with the ids before this call: an id given twice and new to the playlist is
    // taken twice.
    QStringList fresh;
    // With a and b in the playlist, the ids b, c, c leave c, c: two are appended and the answer is
    // 2.
    for (const QString& id : trackIds) {
        if (!playlist->trackIds.contains(id)) fresh.append(id);
    }
    // Leaving here also keeps the update time as it was and avoids a reload.
    if (fresh.isEmpty()) co_return 0;
    auto finishing = finishWrite(
        repository_->updatePlaylist(playlist->copyWith(std::nullopt, playlist->trackIds + fresh, now_())),
        &AppLocalizations::errAdd);
    const Result<void> written = co_await finishing;
    if (!written) co_return written.error();
    co_return int(fresh.size());
}

QCoro::Task<Result<void>> PlaylistsNotifier::removeTrackFromPlaylist(QString playlistId, QString trackId) {
    auto alive = keepAlive();
    auto finishing = finishWrite(repository_->removeTrackFromPlaylist(playlistId, trackId),
                                 &AppLocalizations::errDeleteTrack);
    co_return co_await finishing;
}

QCoro::Task<> PlaylistsNotifier::reorderTrack(QString playlistId, qsizetype oldIndex, qsizetype newIndex) {
    auto alive = keepAlive();
    auto looking = repository_->getPlaylistById(playlistId);
    const std::optional<Playlist> playlist = co_await looking;
    if (disposed() || !playlist) co_return;
    Result<Playlist> moved = playlist->moveTrack(oldIndex, newIndex, now_());
    // A refused move happens before any write, so it goes to fail directly, under the same heading
    // that a failed write would get.
    if (!moved) {
        fail(L10n::current().errMove(), moved.error());
        co_return;
    }
    auto finishing =
        finishWrite(repository_->updatePlaylist(std::move(moved).value()), &AppLocalizations::errMove);
    co_await finishing;
}

}  // namespace torvelina::library
