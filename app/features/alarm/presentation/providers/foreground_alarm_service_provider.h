#pragma once
// `foregroundAlarmServiceProvider`: the alarm service, set up by start-up with the stored
// alarms before the container exists.

#include "app/features/alarm/data/foreground_alarm_service.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::alarm {

extern const Provider<std::shared_ptr<ForegroundAlarmService>> foregroundAlarmServiceProvider;

}  // namespace torvelina::alarm
