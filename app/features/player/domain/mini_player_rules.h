#pragma once
// What the mini player decides apart from its widgets: how its progress line runs, which second
// line it shows and what its previous and next buttons do.

#include "app/features/playback/domain/entities/player_state.h"

namespace torvelina::player {

struct MiniProgress {
    bool running = false;  // an indeterminate, moving line
    double value = 0;      // the filled share, 0 .. 1
    bool calm = false;     // filled in the secondary text colour, not the accent
    bool operator==(const MiniProgress&) const = default;
};
// A station runs while it plays unless calm (quiet driving or a bare skin); a file fills to its
// progress.
MiniProgress miniProgress(const playback::PlayerState& state, bool calm);

enum class MiniSecondLine { buffering, fallback, artist };
// Buffering wins over the fallback stream, which wins over the artist.
MiniSecondLine miniSecondLine(const playback::PlayerState& state);

enum class MiniStep { station, queue, disabled };
// A station with others to cycle through steps among them; else the queue, while it can move.
MiniStep miniStep(bool cyclableRadio, bool queueCanMove);

}  // namespace torvelina::player
