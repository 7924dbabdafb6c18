#pragma once
// The one way every library list starts playback: the list as shown becomes the queue, the
// player starts at the chosen track, and the start is checked. A start whose chosen track did
// not become current is reported once with the player's own error text; only a start that
// worked switches to the player page, and only when asked.

#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina::library {

enum class OpenPlayer { no, yes };

// `index` within 0 .. size - 1; none for an empty list.
std::optional<int> clampedQueueIndex(int index, qsizetype size);

// What starting a queue needs of the player and the window.
struct QueueStartActions {
    std::function<QCoro::Task<>(QList<playback::Track>, int)> setPlaylist;
    std::function<std::optional<QString>()> currentTrackId;
    std::function<std::optional<QString>()> playerError;
    std::function<void()> openPlayer;
};
QueueStartActions queueStartActions(ProviderContainer* container);

// True when the chosen track became current.
QCoro::Task<bool> playQueueAndOpenPlayer(QPointer<QWidget> screen, QueueStartActions actions,
                                         QList<playback::Track> tracks, int initialIndex, OpenPlayer openPlayer);

}  // namespace torvelina::library
