// The providers that alarm_box_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"

namespace torvelina::alarm {

const Provider<AlarmBox> alarmBoxProvider{
    "alarmBoxProvider", [](Ref&) -> AlarmBox {
        throw std::logic_error("Должен быть переопределён в main (app/main/app_startup.cpp)");
    }};

}  // namespace torvelina::alarm
