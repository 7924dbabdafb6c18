#pragma once
// Rules of queue edits that the player and its engine front share: reordering by moves, where an
// index falls, and where the current item lands when another leaves.

#include <QList>

namespace torvelina::playback {

// Whether `originalIndicesInNewOrder` names each position 0..n-1 exactly once.
bool isCompletePermutation(const QList<int>& originalIndicesInNewOrder);

// One step of a reorder: the item at `from` moves to `to`.
struct QueueMove {
    int from = 0;
    int to = 0;
    bool operator==(const QueueMove&) const = default;
};

// The moves that turn the queue 0..n-1 into `originalIndicesInNewOrder` (a complete permutation),
// front to back: each brings the item that belongs at the next position there. Positions that
// already hold their item need no move.
QList<QueueMove> queueMovesFor(const QList<int>& originalIndicesInNewOrder);

// `index` clamped into a queue of `count` items; 0 for an empty queue.
int clampedQueueIndex(int index, int count);

// The current index once the item at `removedIndex` has left; `remaining` items are left (at
// least one). An item before the current one shifts it back; a removed current item at the end
// leaves the last one current.
int currentIndexAfterRemoval(int currentIndex, int removedIndex, bool removedCurrent, int remaining);

}  // namespace torvelina::playback
