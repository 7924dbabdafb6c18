#pragma once
// Stepping through stations from the one playing: the station of the player's current track,
// whether its cycle list holds another station, and the switch to the neighbouring one (wrapping
// at both ends). One switch at a time in the whole process: a switch asked for while another is
// playing its station is ignored.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>

#include <optional>

namespace torvelina::radio {

std::optional<RadioStation> currentRadioStationRead(ProviderContainer& reader, const playback::PlayerState& state);
// True when the current item is a station whose cycle list holds more than one station.
bool canCycleRadioRead(ProviderContainer& reader, const playback::PlayerState& state);
bool canCycleRadio(ProviderContainer& container, const playback::PlayerState& state);
// Plays the station `step` places from the current one in its cycle list; nothing otherwise. A
// failure of the play reaches the caller.
QCoro::Task<> switchRadioStationRead(ProviderContainer& reader, playback::PlayerState state, int step);
// The same, started for a screen: its failure is logged.
void switchRadioStation(ProviderContainer& container, const playback::PlayerState& state, int step);
// Whether a switch is playing its station now.
bool radioSwitchUnderWay();

}  // namespace torvelina::radio
