#pragma once
// `radioAirtimePriorityProvider`: the network's one airtime gate, shared by the station openings
// that hold it and the radio scan that waits for it.

#include "app/features/playback/data/radio_airtime_priority.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina::playback {

extern const Provider<std::shared_ptr<RadioAirtimePriority>> radioAirtimePriorityProvider;

}  // namespace torvelina::playback
