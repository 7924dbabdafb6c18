/*
 * Builds the menu from the options, opens it on the overlay layer above the screen and waits for
 * the id of the chosen entry, which it then maps to an action. One overload takes ready-made
 * actions; the other makes them from the provider container and passes everything on. Hiding and
 * deletion run as detached tasks, so the menu's coroutine ends without waiting for them.
 */
#include "app/features/library/presentation/track_context_menu.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/track_deletion.h"
#include "app/features/library/presentation/widgets/track_menu_popup.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>

namespace torvelina::library {

using playback::Track;

namespace {

// These ids tie an entry to its action: the popup gets them with the entries and its answer is
// compared with them.
const QString kRemoveFromPlaylist = QStringLiteral("remove_from_playlist");
const QString kHideFromLibrary = QStringLiteral("hide_from_library");
const QString kDeleteFromDisk = QStringLiteral("delete_from_disk");

// The track is taken by value because the task is detached and can outlast the caller's reference.
// The container is a plain pointer and must outlive the task.
QCoro::Task<> hideOne(ProviderContainer* container, Track track) {
    auto hiding = container->notifier(libraryProvider).hideTracksFromLibrary({std::move(track)});
    const Result<void> hidden = co_await hiding;
    // Nobody awaits the detached task, so a failure ends in the log.
    if (!hidden) {
        Log::warning(QStringLiteral("The track could not be hidden from the library"),
                     QString::fromStdString(hidden.errorMessage()));
    }
}

}  // namespace

TrackMenuActions trackMenuActions(ProviderContainer* container) {
    TrackMenuActions actions;
    actions.hideFromLibrary = [container](const Track& track) {
        startDetached(hideOne(container, track), "hiding a track from the library");
    };
    actions.confirmDeletion = [container](QPointer<QWidget> screen, const Track& track) {
        startDetached(confirmTrackDeletion(std::move(screen), container, track), "deleting a track");
    };
    return actions;
}

QCoro::Task<> showTrackContextMenu(QPointer<QWidget> screen, ProviderContainer* container, Track track,
                                   QPoint globalPosition, TrackContextMenuOptions options) {
    if (!screen) co_return;
    auto showing = showTrackContextMenu(screen, trackMenuActions(container), std::move(track), globalPosition,
                                        std::move(options));
    co_await showing;
}

QCoro::Task<> showTrackContextMenu(QPointer<QWidget> screen, TrackMenuActions actions, Track track,
                                   QPoint globalPosition, TrackContextMenuOptions options) {
    if (!screen) co_return;
    OverlayLayer* layer = OverlayLayer::of(screen);
    // Without a size there is nowhere to place the menu.
    if (!layer || layer->size().isEmpty()) co_return;
    // The skin and the texts are references used only before the wait below, as the screen may be
    // gone after it.
    const PlayerSkin& skin = SkinScope::of(screen);
    const AppLocalizations& l10n = AppLocalizations::of(screen);
    const QColor red = QColor::fromRgba(TorvelinaColors::error);

    QList<TrackMenuPopup::Entry> entries;
    if (options.onRemoveFromPlaylist) {
        entries.append(
            {kRemoveFromPlaylist, icons::playlistRemoveRounded, l10n.removeFromPlaylist(), skin.textPrimary});
    }
    if (options.hideFromLibraryLabel) {
        entries.append({kHideFromLibrary, icons::visibilityOffOutlined, *options.hideFromLibraryLabel,
                        skin.textPrimary});
    }
    entries.append({kDeleteFromDisk, icons::deleteOutlineRounded, l10n.deleteFromDisk(), red});

    // The pointer's position is global, while the popup is a child of the layer and needs the
    // layer's coordinates.
    auto* popup = new TrackMenuPopup(entries, skin.background, layer->mapFromGlobal(globalPosition), layer);
    layer->open(popup);
    QFuture<QString> choosing = popup->choice();
    const QString chosen = co_await choosing;

    // An answer that equals none of the ids does nothing. The removal callback is set whenever its
    // id comes back, since the entry is added only with it.
    if (chosen == kRemoveFromPlaylist) {
        options.onRemoveFromPlaylist();
    } else if (chosen == kHideFromLibrary) {
        actions.hideFromLibrary(track);
    } else if (chosen == kDeleteFromDisk && screen) {
        actions.confirmDeletion(screen, track);
    }
}

}  // namespace torvelina::library
