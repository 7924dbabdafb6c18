/*
 * Chooses the songs to look up behind a chosen one and cuts them into small groups; both functions
 * work only on the lists passed in.
 */
#include "app/features/cloud/domain/cloud_queue_fill.h"

#include <algorithm>

namespace torvelina::cloud {

QList<CloudItem> CloudQueueFill::plan(const QList<CloudItem>& songs, qsizetype index) {
    QList<CloudItem> planned;
    if (songs.isEmpty()) return planned;
    const qsizetype chosen = std::clamp<qsizetype>(index, 0, songs.size() - 1);
    // The cap counts accepted songs only, so folders and songs that already have an address use up
    // none of it.
    for (qsizetype i = chosen + 1; i < songs.size() && planned.size() < kMaxPlanned; ++i) {
        const CloudItem& song = songs[i];
        if (!song.isFolder && (!song.file || song.file->isEmpty())) planned << song;
    }
    return planned;
}

QList<QList<CloudItem>> CloudQueueFill::batches(const QList<CloudItem>& items) {
    QList<QList<CloudItem>> groups;
    for (qsizetype at = 0; at < items.size(); at += kBatchSize) groups << items.mid(at, kBatchSize);
    return groups;
}

}  // namespace torvelina::cloud
