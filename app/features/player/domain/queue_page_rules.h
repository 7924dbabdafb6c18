#pragma once
// What the queue page decides apart from its widgets: the line under each title, and where the
// list stands when it opens and when the current track moves. Every row is 66 pixels high with
// an empty band of 8 above the first and 80 below the last, so a row's place in the scroll range
// is known without laying out the rows before it.

#include "app/features/playback/domain/entities/track.h"

#include <QString>

#include <optional>

namespace torvelina::player {

inline constexpr int kQueueRowExtent = 66;
inline constexpr int kQueueTopBand = 8;
inline constexpr int kQueueBottomBand = 80;

// Where the folder part of a local path ends: the last "/" (-1 without one). A back-slash is an
// ordinary file-name character here.
qsizetype konecPapki(const QString& path);

// The row's second line: the artist, "  ·  " and the name of the file's folder; the artist alone
// for a stream, a path without a folder or a file at the root.
QString ispolnitelIPapka(const playback::Track& track);

// The top of row `index` in the list's scroll range.
int queueRowTop(int index);
// Where the list opens: the row before the current one at the top edge (0 for the first row or
// none). The list's own extent clamps it.
int queueInitialOffset(int currentIndex);
// Where the list moves when the current row becomes `index`, seen from `offset` through a
// viewport `viewport` high whose range ends at `maxOffset`: none while the whole row is in view,
// else the row before it at the top edge.
std::optional<int> queueFollowOffset(int index, int offset, int viewport, int maxOffset);

}  // namespace torvelina::player
