#pragma once
// Queue bookkeeping of the media player's concatenated source: which part of a long queue is
// handed over, and which addresses are live-streaming playlists.

#include <QString>
#include <QUrl>

namespace torvelina::playback {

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

}  // namespace torvelina::playback
