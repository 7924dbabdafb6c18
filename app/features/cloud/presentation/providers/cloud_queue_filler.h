#pragma once
// The steps of a play from a cloud folder that ask for addresses: a song's address (its direct
// one, else a fresh one from the folder service), and the fill that appends the songs after the
// chosen one that came without an address, four addresses at a time, in folder order.

#include "app/core/network/cloud_item.h"
#include "app/features/cloud/domain/cloud_track.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

namespace torvelina::cloud {

// What a play needs of the folder service and the player; start-up's provider hands in the real ones.
struct CloudPlayServices {
    std::function<QCoro::Task<Result<QString>>(QUrl link, QString path)> freshLink;
    std::function<QCoro::Task<>(QList<playback::Track> tracks, int initialIndex)> setPlaylist;
    std::function<QCoro::Task<>(playback::Track track)> addToQueue;
};

struct CloudPlayRequest {
    QList<CloudItem> songs;
    qsizetype index = 0;
    // The link, album label, manifest and pictures the tracks are built from.
    CloudTrackContext context;
};

// None when the cloud refuses the song's address; another kind of error is passed on.
QCoro::Task<Result<std::optional<QString>>> cloudSongLink(CloudPlayServices services, QUrl link, CloudItem song);

// Appends the planned songs behind the chosen one. Stops before a batch, and before each song it
// would append, once `stillCurrent` answers false (a newer play owns the queue, or the page went);
// a song whose address is refused is left out; another error ends the fill.
QCoro::Task<> fillCloudQueueBehind(CloudPlayServices services, CloudPlayRequest request,
                                   std::function<bool()> stillCurrent);

}  // namespace torvelina::cloud
