/*
 * Passes alarms on to the alarm service and reduces the outcome to true or false; without a
 * service both calls report success.
 */
#include "app/features/alarm/data/notification_service.h"

#include "app/core/logging/log.h"

namespace torvelina::alarm {

QCoro::Task<bool> NotificationService::scheduleAlarm(AlarmModel alarm) const {
    if (alarm.isEnabled && service_) service_->schedule(alarm);
    // True even for a switched-off alarm, which is not armed.
    co_return true;
}

QCoro::Task<bool> NotificationService::cancelAlarm(AlarmModel alarm) const {
    if (!service_) co_return true;
    const auto service = service_;
    auto cancelling = service->cancel(alarm);
    const Result<void> cancelled = co_await cancelling;
    if (cancelled.ok()) co_return true;
    // The error is logged here because the caller gets only false.
    Log::error(QStringLiteral("Не удалось отменить \"") + alarm.label + QStringLiteral("\": ") +
               QString::fromStdString(cancelled.errorMessage()));
    co_return false;
}

}  // namespace torvelina::alarm
