/*
 * Checks a new queue order, turns it into single moves for the loaded children and rebuilds the
 * item list to match. The moves and the rebuilt list need an order that checkQueueReorder has
 * accepted: a missing index would make indexOf give -1, and one out of range would read outside
 * the items.
 */
#include "app/features/player/data/datasources/queue_reorder.h"

#include <algorithm>

namespace torvelina::player {

Result<void> checkQueueReorder(bool sourceLoaded, int loadedCount, const QList<int>& originalIndicesInNewOrder) {
    if (!sourceLoaded || loadedCount != originalIndicesInNewOrder.size()) return Result<void>::failure(kReorderMismatchText);
    // Sorting a copy keeps the given order for the message. Once sorted, a permutation has i at
    // place i, so a duplicate, gap or negative index shows up as a mismatch.
    QList<int> sorted = originalIndicesInNewOrder;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i) {
        if (sorted[i] != i) {
            QStringList values;
            for (int v : originalIndicesInNewOrder) values << QString::number(v);
            return Result<void>::failure(std::string("Invalid argument (originalIndicesInNewOrder): ") +
                                         kReorderPermutationText + ": [" +
                                         values.join(QStringLiteral(", ")).toStdString() + "]");
        }
    }
    return Result<void>::success();
}

QList<std::pair<int, int>> queueReorderMoves(const QList<int>& originalIndicesInNewOrder) {
    QList<int> working;
    for (int i = 0; i < originalIndicesInNewOrder.size(); ++i) working.push_back(i);
    QList<std::pair<int, int>> moves;
    for (int i = 0; i < originalIndicesInNewOrder.size(); ++i) {
        // Looked up in the list as already moved, since each move shifts the children between. For
        // 2, 0, 1 the only move is (2, 0): it leaves 2, 0, 1, and the other places already fit.
        const int j = int(working.indexOf(originalIndicesInNewOrder[i]));
        if (j == i) continue;
        moves.push_back({j, i});
        working.move(j, i);
    }
    return moves;
}

QList<PlaylistAudioItem> reorderedItems(const QList<PlaylistAudioItem>& items,
                                        const QList<int>& originalIndicesInNewOrder) {
    QList<PlaylistAudioItem> reordered;
    reordered.reserve(originalIndicesInNewOrder.size());
    for (int original : originalIndicesInNewOrder) reordered.push_back(items[original]);
    return reordered;
}

int engineIndexFor(int queueIndex, int loadedCount) {
    // The empty case comes first because clamp needs a lower bound no greater than the upper,
    // which would be -1 here.
    return loadedCount < 1 ? 0 : std::clamp(queueIndex, 0, loadedCount - 1);
}

}  // namespace torvelina::player
