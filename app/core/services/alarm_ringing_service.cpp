/*
 * Keeps one process-wide record of the ringing alarm and one hook that silences it. show and
 * dismiss publish only when the record changes; stop awaits the hook and then dismisses the record
 * it began with.
 */
#include "app/core/services/alarm_ringing_service.h"

namespace torvelina::alarm {
namespace {

BehaviorSubject<std::optional<RingingAlarm>>& ringing() {
    static BehaviorSubject<std::optional<RingingAlarm>> subject{std::optional<RingingAlarm>()};
    return subject;
}

AlarmRingingService::StopHook& stopHook() {
    static AlarmRingingService::StopHook hook;
    return hook;
}

}  // namespace

void AlarmRingingService::setStopHook(StopHook hook) { stopHook() = std::move(hook); }

QCoro::Task<Result<void>> AlarmRingingService::stop() {
    // A copy, because current() may refer to another alarm after the wait below.
    const std::optional<RingingAlarm> record = current();
    if (!record) co_return Result<void>{};
    Result<void> stopped;
    if (const StopHook hook = stopHook()) {
        auto stopping = hook();
        stopped = co_await stopping;
    }
    // If alarm 2 was shown while alarm 1 was being silenced, the ids differ and alarm 2 stays.
    if (current() && current()->id == record->id) dismiss();
    co_return stopped;
}

Stream<std::optional<RingingAlarm>> AlarmRingingService::currentAlarm() {
    return ringing().stream().distinct();
}

// The subject is seeded with an empty optional, so there is a value to dereference before the
// first show.
const std::optional<RingingAlarm>& AlarmRingingService::current() { return *ringing().value(); }

void AlarmRingingService::show(const RingingAlarm& alarm) {
    if (current() != alarm) ringing().add(alarm);
}

void AlarmRingingService::dismiss() {
    if (current()) ringing().add(std::nullopt);
}

}  // namespace torvelina::alarm
