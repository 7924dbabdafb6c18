#pragma once
// The library tracks of the play history, newest first; entries whose track is not in the
// library are left out.

#include "app/features/library/domain/play_history.h"
#include "app/features/playback/domain/entities/track.h"

#include <QList>

namespace torvelina::library {

QList<playback::Track> historyTracks(const QList<HistoryEntry>& history,
                                     const QList<playback::Track>& library);

}  // namespace torvelina::library
