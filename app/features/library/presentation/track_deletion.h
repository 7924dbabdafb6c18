#pragma once
// The shared "delete from disk" action for one track: ask, move the file to the Trash through
// the library, take the track out of the play queue and say how it went in a snack bar. Every
// step after an awaited one first checks that the screen that started it is still there, and
// stops quietly when it is not (the deletion itself, once started, completes in the library).

#include "app/features/library/data/media_file_service.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace torvelina::library {

// What the action needs of the library and the player.
struct TrackDeletionActions {
    std::function<QList<playback::Track>()> libraryTracks;
    std::function<QCoro::Task<MediaFileDeleteResult>(QString trackId)> deleteTrack;
    std::function<QCoro::Task<>(QString trackId)> removeFromQueue;
};

TrackDeletionActions trackDeletionActions(ProviderContainer* container);

QCoro::Task<> confirmTrackDeletion(QPointer<QWidget> screen, ProviderContainer* container,
                                   playback::Track track);
QCoro::Task<> confirmTrackDeletion(QPointer<QWidget> screen, TrackDeletionActions actions,
                                   playback::Track track);

}  // namespace torvelina::library
