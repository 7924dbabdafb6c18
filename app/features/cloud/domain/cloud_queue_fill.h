#pragma once
// Which songs of a cloud folder join the queue behind the chosen one once their addresses are
// asked for: those after it, in folder order, that the listing gave no direct address (songs that
// came with one are queued at once). At most 60 are planned, asked for four at a time.

#include "app/core/network/cloud_item.h"

#include <QList>

namespace torvelina::cloud {

class CloudQueueFill {
public:
    static constexpr qsizetype kMaxPlanned = 60;
    static constexpr qsizetype kBatchSize = 4;

    // The files after `index` (clamped to the list) without a direct address, at most kMaxPlanned.
    static QList<CloudItem> plan(const QList<CloudItem>& songs, qsizetype index);
    // Consecutive groups of kBatchSize in order, the last one shorter.
    static QList<QList<CloudItem>> batches(const QList<CloudItem>& items);
};

}  // namespace torvelina::cloud
