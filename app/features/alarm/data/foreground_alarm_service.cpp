#include "app/features/alarm/data/foreground_alarm_service.h"

#include "app/core/logging/log.h"

namespace torvelina::alarm {

void ForegroundAlarmService::initialize(const AlarmList& alarms, OneShotRang onOneShotRang) {
    alarms_ = alarms;
    onOneShotRang_ = std::move(onOneShotRang);
    scheduledCount_ = 0;
    for (const auto& alarm : alarms_) {
        if (alarm && alarm->isEnabled) ++scheduledCount_;
    }
    Log::info(QStringLiteral("Windows foreground alarms initialized: %1").arg(scheduledCount_));
}

void ForegroundAlarmService::alarmRang(const AlarmModel& alarm) {
    if (alarm.repeatDays.isEmpty() && onOneShotRang_) onOneShotRang_(alarm);
}

}  // namespace torvelina::alarm
