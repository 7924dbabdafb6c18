#pragma once
// The alarm list's way to the alarm service: arming an enabled alarm and disarming one. On this
// platform arming is never refused; a failing disarm is logged and answered with false.

#include "app/features/alarm/data/foreground_alarm_service.h"

#include <QCoroTask>

#include <memory>

namespace torvelina::alarm {

class NotificationService {
public:
    explicit NotificationService(std::shared_ptr<ForegroundAlarmService> service) : service_(std::move(service)) {}

    // Hands an enabled alarm to the service (a disabled one is not passed on); true.
    QCoro::Task<bool> scheduleAlarm(AlarmModel alarm) const;
    // Disarms the alarm (silencing it when it rings); false when that failed.
    QCoro::Task<bool> cancelAlarm(AlarmModel alarm) const;

private:
    std::shared_ptr<ForegroundAlarmService> service_;
};

}  // namespace torvelina::alarm
