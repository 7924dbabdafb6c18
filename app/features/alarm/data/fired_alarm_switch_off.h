#pragma once
// What start-up hands the alarm service for a one-time alarm that began to ring: the alarm as
// stored (looked up by its id) is stored again switched off, so it is not armed at the next start
// or listed as on. An alarm no longer stored, or already off, is left alone; the timers are not
// touched.

#include "app/core/storage/typed_box.h"
#include "app/features/alarm/data/foreground_alarm_service.h"

#include <memory>

namespace torvelina::alarm {

ForegroundAlarmService::OneShotFired switchOffFiredAlarmIn(std::weak_ptr<store::Box<AlarmModel>> box);

}  // namespace torvelina::alarm
