// The providers that foreground_alarm_service_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"

namespace torvelina::alarm {

const Provider<std::shared_ptr<ForegroundAlarmService>> foregroundAlarmServiceProvider{
    "windowsForegroundAlarmService", [](Ref&) -> std::shared_ptr<ForegroundAlarmService> {
        throw std::logic_error("windowsForegroundAlarmServiceProvider is overridden at start-up");
    }};

}  // namespace torvelina::alarm
