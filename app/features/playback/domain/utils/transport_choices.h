#pragma once
// What next, previous and the end of a track do, decided from what the player knows at that
// moment. The player carries the choice out on its engine.

#include "app/features/playback/domain/entities/player_loop_mode.h"
#include "app/features/playback/domain/entities/shuffle_mode.h"

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace torvelina::playback {

// Toss shuffle picks a random other track at each skip; it needs a queue of two or more.
bool tossShuffleActive(bool shuffleEnabled, ShuffleMode mode, qsizetype queueLength);

enum class NextStep { stay, jumpToIndex, advance };
struct NextChoice {
    NextStep step = NextStep::stay;
    int index = 0;  // the track to jump to
    bool operator==(const NextChoice&) const = default;
};
// The toss pick when toss shuffle chose one, else the engine's next track when it has one.
NextChoice chooseNext(std::optional<int> tossPick, bool engineHasNext);

// Early in a track "previous" goes to the track before; later it starts the track over.
inline constexpr std::chrono::seconds kPreviousRestartsAfter{3};
enum class PreviousStep { stay, previousTrack, restartTrack };
PreviousStep choosePrevious(std::chrono::microseconds position, bool engineHasPrevious);

// What the player does when its engine says a track completed.
struct TrackEndFacts {
    bool crossfading = false;           // the crossfade moves on by itself
    bool engineAdvancesItself = false;  // the engine's own queue handling moves on
    bool station = false;
    bool stopAfterCurrent = false;
    PlayerLoopMode loopMode = PlayerLoopMode::off;
};
enum class TrackEndStep {
    nothing,
    stationEnded,    // the station supervision decides
    advanceStopped,  // move on, then stop at the start of the next track
    repeatTrack,
    advance,
};
TrackEndStep chooseTrackEndStep(const TrackEndFacts& facts);

}  // namespace torvelina::playback
