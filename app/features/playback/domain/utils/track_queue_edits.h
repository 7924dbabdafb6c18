#pragma once
// The player's edits of its queue of tracks: what a new queue plays first, inserting, removing,
// reordering for shuffle and new artwork. Plain values in, plain values out; the player carries
// the result out on its engine and publishes it.

#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace torvelina::playback {

// A queue of one station opens as a station; any other queue opens as a playlist.
bool opensAsStation(const QList<Track>& queue);

// `queue` with `track` at `index` (clamped into the queue).
QList<Track> withTrackAt(QList<Track> queue, int index, const Track& track);

// The unshuffled order with `track` right after the current track, or first when the current
// track is not in it.
QList<Track> withTrackAfter(QList<Track> order, const std::optional<QString>& currentTrackId,
                            const Track& track);

// A queue with one track taken out, and what plays on.
struct QueueRemoval {
    QList<Track> queue;
    bool removedCurrent = false;
    int currentIndex = 0;  // meaningful while the queue holds a track
    bool operator==(const QueueRemoval&) const = default;
};
// None when no track of the queue has `trackId`.
std::optional<QueueRemoval> removeTrack(const QList<Track>& queue, const QString& trackId, int currentIndex,
                                        const std::optional<QString>& currentTrackId);

// Whether shuffle is being turned on or off.
enum class ShuffleSwitch { on, off };
// A playing queue reordered for shuffle: the played part stays, the rest is shuffled or put back
// in its unshuffled order. `order[k]` is the present index of the track that goes to k.
struct ShuffleReorder {
    QList<int> order;
    QList<Track> queue;
    int currentIndex = 0;
    bool changesOrder() const;
};
// `randomBelow(n)` gives a uniform integer in 0..n-1; `unshuffled` is only read when turning off.
ShuffleReorder reorderForShuffle(const QList<Track>& queue, int currentIndex, ShuffleSwitch to,
                                 const QList<Track>& unshuffled, const std::function<int(int)>& randomBelow);

// The artwork a track id is to show, or none to keep the track's own.
using ArtworkOf = std::function<std::optional<QString>(const QString& trackId)>;
// Tracks given new artwork; `changed` tells whether any of them differs.
struct ArtworkUpdate {
    QList<Track> tracks;
    bool changed = false;
};
ArtworkUpdate withArtwork(const QList<Track>& tracks, const ArtworkOf& artworkOf);

}  // namespace torvelina::playback
