#pragma once
// `alarmListProvider`: the user's alarms for the alarm page and the add-alarm sheet, over the box
// and the alarm service that start-up hands over; `alarmSchedulingSupportedProvider`: whether
// alarms can be armed here (always on this platform).

#include "app/features/alarm/presentation/providers/alarm_box_provider.h"
#include "app/features/alarm/presentation/providers/alarm_list_notifier.h"
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

namespace torvelina::alarm {

extern const Provider<bool> alarmSchedulingSupportedProvider;

extern const NotifierProvider<AlarmListNotifier> alarmListProvider;

}  // namespace torvelina::alarm
