#pragma once
// The open "alarms" box, handed over by start-up.

#include "app/core/storage/typed_box.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::alarm {

using AlarmBox = std::shared_ptr<store::Box<AlarmModel>>;

extern const Provider<AlarmBox> alarmBoxProvider;

}  // namespace torvelina::alarm
