#pragma once
// Queue bookkeeping of the media player's concatenated source: which part of a long queue is
// handed over, which addresses are live-streaming playlists, and when a load only repositions.

#include "app/features/player/data/datasources/playlist_audio_item.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace torvelina::player {

// A half-open range of queue positions.
struct QueueWindow {
    int start = 0;
    int end = 0;

    QString toString() const;
    bool operator==(const QueueWindow&) const = default;
};

// Up to 12 items before `index` and the index with up to 32 after it; the whole queue when its
// length is not above `limit`.
QueueWindow queueWindowFor(int index, int length, int limit);

// A live-streaming playlist: the path ends in ".m3u8" or holds "/hls/", or the query names one.
bool isHlsAudioStreamUri(const QUrl& uri);

// Whether loading `items` over the loaded ones only needs a seek: same count, and position by
// position the same address and clip bounds (titles, artwork and spare addresses do not count).
bool isSameQueue(const QList<PlaylistAudioItem>& loaded, const QList<PlaylistAudioItem>& items);

}  // namespace torvelina::player
