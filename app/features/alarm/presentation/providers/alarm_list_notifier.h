#pragma once
// The user's alarms as the screens see them: the "alarms" box, sorted by time of day and reloaded
// whenever the box changes, with the operations that add, edit, switch and delete an alarm. Each
// operation arms or disarms the alarm first and then writes the box. When scheduling is not
// supported every operation does nothing. At its start it removes the old built-in presets and
// arms every enabled alarm. UI thread only.

#include "app/core/storage/typed_box.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/alarm/data/notification_service.h"
#include "platform/base/result.h"
#include "platform/state/notifier.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace torvelina::alarm {

using AlarmList = QList<AlarmModel>;

class AlarmListNotifier final : public Notifier<AlarmList> {
public:
    // The presets an older version stored; removed at the start.
    static constexpr std::array<const char*, 9> kLegacyPresetIds{
        "pelno_morning", "pelno_medicine_am", "pelno_breakfast", "pelno_lunch",      "pelno_move",
        "pelno_break",   "pelno_dinner",      "pelno_medicine_pm", "pelno_night"};

    // Starts listening to the box and runs the start-up steps (not awaited; see started()).
    static std::shared_ptr<AlarmListNotifier> create(std::shared_ptr<store::Box<AlarmModel>> box, bool supported,
                                                     NotificationService notifications);

    bool supported() const { return supported_; }

    // An enabled alarm is armed before it is stored; a refusal stores nothing.
    QCoro::Task<Result<void>> addAlarm(AlarmModel alarm);
    // The stored version is disarmed (silenced when it rings) before the new one is stored and
    // armed; a refusal to arm comes after the new version is stored.
    QCoro::Task<Result<void>> updateAlarm(AlarmModel alarm);
    // An unknown id does nothing.
    QCoro::Task<Result<void>> toggleAlarm(QString id);
    QCoro::Task<Result<void>> deleteAlarm(QString id);
    // Arms every enabled stored alarm, in the box's order.
    QCoro::Task<> rescheduleAll();
    // Completes once the start-up steps have run.
    QCoro::Task<> started();

private:
    AlarmListNotifier(std::shared_ptr<store::Box<AlarmModel>> box, bool supported, NotificationService notifications);
    QCoro::Task<> init();
    QCoro::Task<> removeLegacyPresets();
    QCoro::Task<Result<void>> scheduleFromUserAction(AlarmModel alarm);
    std::optional<AlarmModel> stored(const QString& id) const;
    void load();
    void onDispose() override;

    std::shared_ptr<store::Box<AlarmModel>> box_;
    bool supported_;
    NotificationService notifications_;
    Subscription boxChanges_;
    bool started_ = false;
    std::vector<std::coroutine_handle<>> startWaiters_;
};

}  // namespace torvelina::alarm
