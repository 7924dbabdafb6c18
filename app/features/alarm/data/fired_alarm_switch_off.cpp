/*
 * Builds the callback that switches a one-time alarm off in the store, with a box that is gone or
 * closed counted as success.
 */
#include "app/features/alarm/data/fired_alarm_switch_off.h"

namespace torvelina::alarm {

namespace {

QCoro::Task<Result<void>> switchOff(std::weak_ptr<store::Box<AlarmModel>> weakBox, AlarmModel fired) {
    const auto box = weakBox.lock();
    if (!box || !box->raw().isOpen()) co_return Result<void>{};
    const auto stored = box->get(store::BoxKey(fired.id));
    if (!stored || !(*stored)->isEnabled) co_return Result<void>{};
    // Copies the stored alarm, not `fired`, so changes saved since it was armed are kept.
    co_return box->put(store::BoxKey(fired.id), std::make_shared<const AlarmModel>((*stored)->copyWith(false)));
}

}  // namespace

ForegroundAlarmService::OneShotFired switchOffFiredAlarmIn(std::weak_ptr<store::Box<AlarmModel>> box) {
    return [box](AlarmModel fired) { return switchOff(box, std::move(fired)); };
}

}  // namespace torvelina::alarm
