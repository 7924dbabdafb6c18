/*
 * Turns a queue and a request into a new queue value, leaving index rules to queue_edits and
 * shuffle orders to shuffle_orders. Tracks are found by id, so results carry the new current index
 * for the caller to apply along with the new queue.
 */
#include "app/features/playback/domain/utils/track_queue_edits.h"

#include "app/features/playback/domain/utils/queue_edits.h"
#include "app/features/playback/domain/utils/radio_departure.h"
#include "app/features/playback/domain/utils/shuffle_orders.h"

#include <algorithm>

namespace torvelina::playback {

namespace {

// The first match counts when an id occurs twice; -1 when there is none.
int indexOfTrack(const QList<Track>& tracks, const QString& trackId) {
    const auto found =
        std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.id == trackId; });
    return found == tracks.end() ? -1 : int(found - tracks.begin());
}

}  // namespace

bool opensAsStation(const QList<Track>& queue) { return queue.size() == 1 && isStationTrack(queue.front()); }

QList<Track> withTrackAt(QList<Track> queue, int index, const Track& track) {
    // The upper bound is size, not size - 1, so an index at or past the end appends.
    queue.insert(std::clamp(index, 0, int(queue.size())), track);
    return queue;
}

QList<Track> withTrackAfter(QList<Track> order, const std::optional<QString>& currentTrackId,
                            const Track& track) {
    const int current = currentTrackId ? indexOfTrack(order, *currentTrackId) : -1;
    // An unknown or absent current track gives -1, which makes the insert position 0.
    return withTrackAt(std::move(order), current + 1, track);
}

std::optional<QueueRemoval> removeTrack(const QList<Track>& queue, const QString& trackId, int currentIndex,
                                        const std::optional<QString>& currentTrackId) {
    const int removed = indexOfTrack(queue, trackId);
    if (removed < 0) return std::nullopt;
    QueueRemoval removal;
    removal.queue = queue;
    removal.queue.removeAt(removed);
    // Judged by id, not by position; without a current id it is false.
    removal.removedCurrent = currentTrackId == trackId;
    // currentIndexAfterRemoval needs at least one remaining track, so an emptied queue keeps index
    // 0.
    if (!removal.queue.isEmpty())
        removal.currentIndex = currentIndexAfterRemoval(currentIndex, removed, removal.removedCurrent,
                                                        int(removal.queue.size()));
    return removal;
}

bool ShuffleReorder::changesOrder() const {
    // Entry k naming k means the track stays: {0, 1, 3, 2} changes the order, {0, 1, 2} and an
    // empty order do not.
    for (int k = 0; k < order.size(); ++k)
        if (order[k] != k) return true;
    return false;
}

ShuffleReorder reorderForShuffle(const QList<Track>& queue, int currentIndex, ShuffleSwitch to,
                                 const QList<Track>& unshuffled, const std::function<int(int)>& randomBelow) {
    const int length = int(queue.size());
    ShuffleReorder reorder;
    // Both orders below keep positions 0 up to this index in place, so the index holds for the
    // reordered queue as well.
    reorder.currentIndex = clampedQueueIndex(currentIndex, length);
    if (length == 0) return reorder;
    // When turning off, tracks are matched to unshuffled by id; those it lacks follow at the end
    // in their present order.
    reorder.order =
        to == ShuffleSwitch::on
            ? buildStableFutureShuffleOrder(reorder.currentIndex, length, randomBelow)
            : buildStableFutureRestoreOrder(
                  queue, reorder.currentIndex, [](const Track& track) { return track.id; }, unshuffled);
    reorder.queue.reserve(length);
    for (const int from : reorder.order) reorder.queue.push_back(queue[from]);
    return reorder;
}

ArtworkUpdate withArtwork(const QList<Track>& tracks, const ArtworkOf& artworkOf) {
    ArtworkUpdate update;
    update.tracks.reserve(tracks.size());
    for (const Track& track : tracks) {
        const std::optional<QString> artwork = artworkOf(track.id);
        // Artwork that the track already has is no change, so changed stays false when every track
        // is kept as it was.
        if (!artwork || track.albumArtPath == *artwork) {
            update.tracks.push_back(track);
            continue;
        }
        update.changed = true;
        update.tracks.push_back(track.copyWith({.albumArtPath = *artwork}));
    }
    return update;
}

}  // namespace torvelina::playback
