// The providers that alarm_list_provider.h declares.
#include "app/features/alarm/presentation/providers/alarm_list_provider.h"

namespace torvelina::alarm {

// A constant true: the read-only paths of the page and the notifier are taken only when an
// override gives false.
const Provider<bool> alarmSchedulingSupportedProvider{"alarmSchedulingSupported", [](Ref&) { return true; }};

// The notifier itself knows no providers; its three dependencies are gathered here.
const NotifierProvider<AlarmListNotifier> alarmListProvider{
    "alarmListProvider", [](Ref& ref) {
        return AlarmListNotifier::create(ref.watch(alarmBoxProvider),
                                         ref.watch(alarmSchedulingSupportedProvider),
                                         NotificationService(ref.watch(foregroundAlarmServiceProvider)));
    }};

}  // namespace torvelina::alarm
