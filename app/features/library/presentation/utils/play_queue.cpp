/*
 * Hands a list to the player as its queue, waits for the start, and then judges it by comparing
 * the current track's id with the chosen one. The player is reached only through callbacks, whose
 * container must outlive them.
 */
#include "app/features/library/presentation/utils/play_queue.h"

#include "app/core/navigation/tab_history.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"

#include <algorithm>

namespace torvelina::library {

namespace {
constexpr std::chrono::milliseconds kQueueSnackDuration{4000};
// The player page's place in the shared navigation.
constexpr int kPlayerNavigationIndex = 1;
}  // namespace

// In a list of 5, index -1 becomes 0 and 12 becomes 4.
std::optional<int> clampedQueueIndex(int index, qsizetype size) {
    if (size <= 0) return std::nullopt;
    return int(std::clamp<qsizetype>(index, 0, size - 1));
}

QueueStartActions queueStartActions(ProviderContainer* container) {
    QueueStartActions actions;
    actions.setPlaylist = [container](QList<playback::Track> tracks, int index) {
        return container->notifier(playback::playerProvider).setPlaylist(std::move(tracks), index);
    };
    actions.currentTrackId = [container]() -> std::optional<QString> {
        const auto& current = container->read(playback::playerProvider).currentTrack();
        if (!current) return std::nullopt;
        return current->id;
    };
    actions.playerError = [container] { return container->read(playback::playerProvider).errorMessage(); };
    actions.openPlayer = [container] { container->notifier(tabHistoryProvider).goTo(kPlayerNavigationIndex); };
    return actions;
}

QCoro::Task<bool> playQueueAndOpenPlayer(QPointer<QWidget> screen, QueueStartActions actions,
                                         QList<playback::Track> tracks, int initialIndex, OpenPlayer openPlayer) {
    const auto index = clampedQueueIndex(initialIndex, tracks.size());
    // An empty list never reaches the player, so the queue it has now isn't replaced.
    if (!index) co_return false;
    // The id is copied out first because the next step moves the list away.
    const QString chosen = tracks[*index].id;
    auto starting = actions.setPlaylist(std::move(tracks), *index);
    co_await starting;
    // False here says nothing about playback: the start was awaited, but without a screen its
    // outcome isn't checked.
    if (!screen) co_return false;
    // No current track at all also differs from the chosen id and counts as a failed start.
    if (actions.currentTrackId() != chosen) {
        const auto error = actions.playerError();
        SnackBar::show(screen, error.value_or(AppLocalizations::of(screen).trackOpenFailed()), kQueueSnackDuration);
        co_return false;
    }
    if (openPlayer == OpenPlayer::yes) actions.openPlayer();
    co_return true;
}

}  // namespace torvelina::library
