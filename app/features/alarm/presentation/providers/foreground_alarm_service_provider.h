#pragma once
// `foregroundAlarmServiceProvider`: the alarm service, set up by start-up with the stored
// alarms before the container exists.

#include "app/features/alarm/data/foreground_alarm_service.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::alarm {

inline const Provider<std::shared_ptr<ForegroundAlarmService>> foregroundAlarmServiceProvider{
    "windowsForegroundAlarmService", [](Ref&) -> std::shared_ptr<ForegroundAlarmService> {
        throw std::logic_error("windowsForegroundAlarmServiceProvider is overridden at start-up");
    }};

}  // namespace torvelina::alarm
