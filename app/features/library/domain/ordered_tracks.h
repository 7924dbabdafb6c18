#pragma once
// Tracks put in an order computed as indices: the songs of each CUE disc image gathered, and
// the list copied in that order.

#include "app/features/playback/domain/entities/track.h"

#include <QList>

#include <vector>

namespace torvelina::library {

// `order` (indices into `tracks`) with the songs of each disc image gathered, in start order, at
// the place of the first of them.
std::vector<qsizetype> keepingDiscsWhole(const QList<playback::Track>& tracks, std::vector<qsizetype> order);

// The tracks at `order`, which names each index at most once.
QList<playback::Track> tracksAt(const QList<playback::Track>& tracks, const std::vector<qsizetype>& order);

}  // namespace torvelina::library
