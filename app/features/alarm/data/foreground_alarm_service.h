#pragma once
// The alarm service of the running application. For now it keeps the stored alarms and the callback that
// start-up gives it; arming timers and ringing arrive with the alarm scheduler.

#include "app/features/alarm/data/models/alarm_model.h"

#include <QList>

#include <functional>
#include <memory>

namespace torvelina::alarm {

class ForegroundAlarmService {
public:
    using AlarmList = QList<std::shared_ptr<const AlarmModel>>;
    using OneShotRang = std::function<void(const AlarmModel&)>;

    // Keeps the alarms and the callback; logs how many alarms are armed.
    void initialize(const AlarmList& alarms, OneShotRang onOneShotRang);

    // Called once an alarm has rung: a one-time alarm (no repeat days) goes to the callback.
    void alarmRang(const AlarmModel& alarm);

    int scheduledCount() const { return scheduledCount_; }

private:
    AlarmList alarms_;
    OneShotRang onOneShotRang_;
    int scheduledCount_ = 0;
};

}  // namespace torvelina::alarm
