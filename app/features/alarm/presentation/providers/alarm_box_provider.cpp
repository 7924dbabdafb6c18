// The providers that alarm_box_provider.h declares.
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"

namespace torvelina::alarm {

const Provider<AlarmBox> alarmBoxProvider{
    "alarmBoxProvider", [](Ref&) -> AlarmBox {
        throw std::logic_error("Должен быть переопределён в main (app/main/app_startup.cpp)");
    }};

}  // namespace torvelina::alarm
