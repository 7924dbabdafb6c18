#pragma once
// Starts a station as the player's only track ("radio_" + its id, its stream as the file) and
// answers whether it is then the player's current track. Errors reach the caller.

#include "app/features/radio/domain/radio_station.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>

namespace torvelina::radio {

QCoro::Task<bool> playRadioStation(ProviderContainer* container, RadioStation station);

}  // namespace torvelina::radio
