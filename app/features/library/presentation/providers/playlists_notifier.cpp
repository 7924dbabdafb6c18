#include "app/features/library/presentation/providers/playlists_notifier.h"

#include "app/core/localization/l10n.h"

namespace torvelina::library {

QCoro::Task<> PlaylistsNotifier::loadPlaylists() {
    auto alive = keepAlive();
    setState(PlaylistsState{state().playlists, true, std::nullopt});
    try {
        auto reading = repository_->getAllPlaylists();
        QList<player::Playlist> playlists = co_await reading;
        if (disposed()) co_return;
        setState(PlaylistsState{std::move(playlists), false, std::nullopt});
    } catch (const std::exception& e) {
        if (disposed()) co_return;
        const AppLocalizations& l10n = L10n::current();
        setState(PlaylistsState{state().playlists, false,
                                l10n.errWithDetails(l10n.errPlaylistsLoad(), QString::fromUtf8(e.what()))});
    }
}

}  // namespace torvelina::library
