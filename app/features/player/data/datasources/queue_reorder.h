#pragma once
// Reordering a loaded queue in place: the check of a new order, and the moves that turn the
// loaded children into it one by one (what the media player's concatenated source is asked to do).

#include "app/features/player/data/datasources/playlist_audio_item.h"
#include "platform/base/result.h"

#include <QList>
#include <QString>

#include <utility>

namespace torvelina::player {

inline constexpr const char* kReorderMismatchText = "The loaded playlist does not match the new order";
inline constexpr const char* kReorderPermutationText = "Expected a complete playlist permutation";

// Entry i of `originalIndicesInNewOrder` names the loaded index of the item that goes to i. Fails
// with the mismatch text when nothing is loaded or the counts differ, and with the permutation
// text when the list is not exactly 0..n-1 in some order.
Result<void> checkQueueReorder(bool sourceLoaded, int loadedCount, const QList<int>& originalIndicesInNewOrder);

// The moves (from, to) that, applied in order, put the loaded children into the new order.
QList<std::pair<int, int>> queueReorderMoves(const QList<int>& originalIndicesInNewOrder);

QList<PlaylistAudioItem> reorderedItems(const QList<PlaylistAudioItem>& items,
                                        const QList<int>& originalIndicesInNewOrder);

// A queue index as an index of the loaded children: 0 for an empty queue, else clamped.
int engineIndexFor(int queueIndex, int loadedCount);

}  // namespace torvelina::player
