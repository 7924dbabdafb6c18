#pragma once
// Stepping through stations from the one playing: whether its cycle list holds another station,
// and the switch to the neighbouring one (wrapping at both ends).

#include "app/features/playback/domain/entities/player_state.h"
#include "platform/state/provider_container.h"

namespace torvelina::radio {

// True when the current item is a station whose cycle list holds more than one station.
bool canCycleRadio(ProviderContainer& container, const playback::PlayerState& state);
// Plays the station `step` places from the current one in its cycle list; nothing otherwise.
void switchRadioStation(ProviderContainer& container, const playback::PlayerState& state, int step);

}  // namespace torvelina::radio
