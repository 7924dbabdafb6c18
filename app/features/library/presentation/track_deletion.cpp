/*
 * Carries a track deletion from the question to the closing message. The overload taking a
 * container only wraps it in callbacks and hands over to the other, which does the work. The songs
 * sharing the file are listed before the dialog opens, so clearing the queue later doesn't depend
 * on what the library holds after the deletion. The queue is touched only once the file is known
 * to be gone.
 */
#include "app/features/library/presentation/track_deletion.h"

#include "app/core/localization/l10n.h"
#include "app/core/navigation/overlay_layer.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/library/presentation/delete_status_texts.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/track_deletion_dialog.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/widgets/snack_bar.h"

#include <QCoroFuture>

#include <chrono>

namespace torvelina::library {

using playback::Track;

namespace {

constexpr std::chrono::milliseconds kSnackDuration{4000};

// A file holds more than one song when a CUE sheet cuts it; they all go with it.
QList<Track> songsOfFile(const QList<Track>& library, const Track& track) {
    QList<Track> songs;
    for (const Track& t : library) {
        if (t.filePath == track.filePath) songs.append(t);
    }
    // A track whose file the library doesn't list still stands for itself, so the result is never
    // empty and the queue step always covers at least that track.
    if (songs.isEmpty()) songs.append(track);
    return songs;
}

}  // namespace

// The callbacks keep the raw container pointer, so the container must outlive any deletion started
// with them.
TrackDeletionActions trackDeletionActions(ProviderContainer* container) {
    TrackDeletionActions actions;
    actions.libraryTracks = [container] { return container->read(libraryProvider).tracks(); };
    actions.deleteTrack = [container](QString trackId) {
        return container->notifier(libraryProvider).deleteTrack(std::move(trackId));
    };
    actions.removeFromQueue = [container](QString trackId) {
        return container->notifier(playback::playerProvider).removeTrackFromQueue(std::move(trackId));
    };
    return actions;
}

QCoro::Task<> confirmTrackDeletion(QPointer<QWidget> screen, ProviderContainer* container, Track track) {
    if (!screen) co_return;
    auto confirming = confirmTrackDeletion(screen, trackDeletionActions(container), std::move(track));
    co_await confirming;
}

QCoro::Task<> confirmTrackDeletion(QPointer<QWidget> screen, TrackDeletionActions actions, Track track) {
    if (!screen) co_return;
    const QList<Track> songs = songsOfFile(actions.libraryTracks(), track);
    auto* dialog = new TrackDeletionDialog(track, songs, screen->window());
    OverlayLayer::of(screen)->open(dialog);
    QFuture<bool> answering = dialog->answer();
    const bool confirmed = co_await answering;
    // A screen that closed while the dialog was open counts as a no, even when the answer was yes.
    if (!confirmed || !screen) co_return;

    // Just the chosen track's id goes to the library; the file's other songs matter here for the
    // dialog and the queue.
    auto deleting = actions.deleteTrack(track.id);
    const MediaFileDeleteResult result = co_await deleting;
    if (!screen) co_return;

    switch (result.status) {
        case MediaFileDeleteStatus::deleted:
        // Either way the file no longer exists, so entries left in the queue would point at
        // nothing.
        case MediaFileDeleteStatus::notFound: {
            // One removal is awaited before the next begins, and the screen is checked again only
            // after the loop: with three songs in the file, all three leave the queue even if the
            // screen closes after the first.
            for (const Track& song : songs) {
                auto removing = actions.removeFromQueue(song.id);
                co_await removing;
            }
            if (!screen) co_return;
            const AppLocalizations& l10n = AppLocalizations::of(screen);
            // Say so when the file had already gone: nothing went to the Trash.
            const QString text = result.status == MediaFileDeleteStatus::deleted
                                     ? l10n.trackDeletedFromDevice(track.title)
                                     : l10n.trackFileAlreadyGone(track.title);
            SnackBar::show(screen, text, kSnackDuration);
            break;
        }
        // The queue stays as it is and no message appears.
        case MediaFileDeleteStatus::cancelled:
            break;
        default:
            SnackBar::show(screen, deleteFailureMessage(result.status), kSnackDuration,
                           QColor::fromRgba(TorvelinaColors::error));
            break;
    }
}

}  // namespace torvelina::library
