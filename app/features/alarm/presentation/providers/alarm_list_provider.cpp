// The providers that alarm_list_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/features/alarm/presentation/providers/alarm_list_provider.h"

namespace torvelina::alarm {

const Provider<bool> alarmSchedulingSupportedProvider{"alarmSchedulingSupported", [](Ref&) { return true; }};

const NotifierProvider<AlarmListNotifier> alarmListProvider{
    "alarmListProvider", [](Ref& ref) {
        return AlarmListNotifier::create(ref.watch(alarmBoxProvider),
                                         ref.watch(alarmSchedulingSupportedProvider),
                                         NotificationService(ref.watch(foregroundAlarmServiceProvider)));
    }};

}  // namespace torvelina::alarm
