/*
 * Works on positions alone and never sees the queue's items, so two queues given the same moves
 * stay in step. queueMovesFor relies on an order that isCompletePermutation accepts.
 */
#include "app/features/playback/domain/utils/queue_edits.h"

#include <algorithm>

namespace torvelina::playback {

bool isCompletePermutation(const QList<int>& originalIndicesInNewOrder) {
    QList<int> sorted = originalIndicesInNewOrder;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i)
        if (sorted[i] != i) return false;
    return true;
}

QList<QueueMove> queueMovesFor(const QList<int>& originalIndicesInNewOrder) {
    const int n = int(originalIndicesInNewOrder.size());
    QList<int> working;
    for (int i = 0; i < n; ++i) working.append(i);
    QList<QueueMove> moves;
    for (int i = 0; i < n; ++i) {
        // Positions before i are settled, so j is never below i. {2, 1, 0} gives 2 to 0, then 2 to
        // 1. A missing value would give -1 here.
        const int j = int(working.indexOf(originalIndicesInNewOrder[i]));
        if (j == i) continue;
        moves.append({j, i});
        working.move(j, i);
    }
    return moves;
}

int clampedQueueIndex(int index, int count) { return count < 1 ? 0 : std::clamp(index, 0, count - 1); }

int currentIndexAfterRemoval(int currentIndex, int removedIndex, bool removedCurrent, int remaining) {
    int i = currentIndex;
    if (removedIndex < i)
        --i;
    else if (removedCurrent && i >= remaining)
        i = remaining - 1;
    // With nothing remaining the upper bound would be -1, which std::clamp does not allow.
    return std::clamp(i, 0, remaining - 1);
}

}  // namespace torvelina::playback
