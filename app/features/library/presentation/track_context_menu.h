#pragma once
// The pop-up menu a track row opens at the pointer: removal from the playlist at hand (when the
// list gives that action), hiding from the library (when the list gives its label) and deletion
// from disk, always. Removal and hiding run at once; deletion asks first.

#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina::library {

struct TrackContextMenuOptions {
    std::optional<QString> hideFromLibraryLabel;
    std::function<void()> onRemoveFromPlaylist;
};

// What the menu's entries do beside the given playlist action.
struct TrackMenuActions {
    std::function<void(const playback::Track&)> hideFromLibrary;
    std::function<void(QPointer<QWidget> screen, const playback::Track&)> confirmDeletion;
};

TrackMenuActions trackMenuActions(ProviderContainer* container);

// Completes when the menu has closed and its choice has been started.
QCoro::Task<> showTrackContextMenu(QPointer<QWidget> screen, ProviderContainer* container,
                                   playback::Track track, QPoint globalPosition,
                                   TrackContextMenuOptions options = {});
QCoro::Task<> showTrackContextMenu(QPointer<QWidget> screen, TrackMenuActions actions, playback::Track track,
                                   QPoint globalPosition, TrackContextMenuOptions options = {});

}  // namespace torvelina::library
