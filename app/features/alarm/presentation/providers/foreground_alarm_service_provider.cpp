// The providers that foreground_alarm_service_provider.h declares.
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"

namespace torvelina::alarm {

const Provider<std::shared_ptr<ForegroundAlarmService>> foregroundAlarmServiceProvider{
    "windowsForegroundAlarmService", [](Ref&) -> std::shared_ptr<ForegroundAlarmService> {
        // Throwing instead of returning a null service makes a container without the override fail
        // at the first read, not later in an alarm operation.
        throw std::logic_error("windowsForegroundAlarmServiceProvider is overridden at start-up");
    }};

}  // namespace torvelina::alarm
