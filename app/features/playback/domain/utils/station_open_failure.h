#pragma once
// A station the player could not open: its track stays chosen with the reason shown, but it is
// neither on the air nor trying to be, so nothing may read as live.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/playback/domain/utils/radio_departure.h"

namespace torvelina::playback {

inline bool stationFailedToOpen(const PlayerState& state) {
    const auto& track = state.currentTrack();
    return track && isStationTrack(*track) && state.errorMessage() && !state.isPlaying() && !state.isLoading() &&
           !state.isRadioBuffering() && !state.isReconnecting();
}

}  // namespace torvelina::playback
