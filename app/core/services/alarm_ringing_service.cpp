#include "app/core/services/alarm_ringing_service.h"

namespace torvelina::alarm {
namespace {

BehaviorSubject<std::optional<RingingAlarm>>& ringing() {
    static BehaviorSubject<std::optional<RingingAlarm>> subject{std::optional<RingingAlarm>()};
    return subject;
}

}  // namespace

Stream<std::optional<RingingAlarm>> AlarmRingingService::currentAlarm() {
    return ringing().stream().distinct();
}

const std::optional<RingingAlarm>& AlarmRingingService::current() { return *ringing().value(); }

void AlarmRingingService::show(const RingingAlarm& alarm) {
    if (current() != alarm) ringing().add(alarm);
}

void AlarmRingingService::dismiss() {
    if (current()) ringing().add(std::nullopt);
}

}  // namespace torvelina::alarm
