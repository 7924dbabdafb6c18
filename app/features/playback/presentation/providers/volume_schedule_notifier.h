#pragma once
// The volume schedule: while it is on, the volume of the slot whose start time passed last
// (yesterday's last slot before the first one of today) is applied at once and then checked
// every 30 s. A volume set by hand stays until the active slot changes. The slots and the switch
// are stored as one JSON text. UI thread only.

#include "app/core/storage/preference_keys.h"
#include "app/features/playback/presentation/providers/clock_timer.h"
#include "app/features/playback/presentation/providers/volume_slot.h"
#include "platform/base/result.h"
#include "platform/state/clock.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::playback {

struct VolumeScheduleState {
    bool enabled = false;
    // The slots, ascending by start time (stored as "slots"; the name `slots` is taken by Qt).
    QList<VolumeSlot> slotList;
    int activeSlotIndex = -1;

    // Morning 07:00 0.4, day 12:00 0.7, evening 18:00 0.5, night 23:00 0.2, labelled in the
    // language in force now.
    static QList<VolumeSlot> defaultSlots();
    // The stored form: {"enabled": bool, "slots": [slot, ...]}.
    QString toJsonText() const;
    // Default slots and off for a text that is not valid JSON, lacks "slots" or holds a
    // wrongly typed slot.
    static VolumeScheduleState fromJsonText(const QString& text);

    bool operator==(const VolumeScheduleState&) const = default;
};

struct VolumeScheduleDependencies {
    std::function<std::optional<QString>()> readStored;  // the text under "volume_schedule"
    std::function<void(const QString&)> store;
    std::function<QCoro::Task<Result<void>>(double)> setVolume;  // the player's volume
    std::function<QTime()> now;                                  // local time of day
};

class VolumeScheduleNotifier : public Notifier<VolumeScheduleState> {
public:
    static inline const QString kPreferenceKey = prefs::volumeSchedule.key();
    static constexpr std::chrono::milliseconds kCheckInterval{30'000};

    VolumeScheduleNotifier(Clock& clock, VolumeScheduleDependencies dependencies);
    // Loads the stored schedule; when it is on, applies the current slot and starts checking.
    void load();

    void toggle();
    void addSlot(const VolumeSlot& slot);
    void updateSlot(int index, const VolumeSlot& slot);
    void removeSlot(int index);
    void resetToDefaults();

    // The slot in force at `minutesOfDay`: the last one in list order that started at or
    // before it, else the last slot (still in force from the day before); -1 without slots.
    static int activeSlotAt(const QList<VolumeSlot>& slotList, int minutesOfDay);

protected:
    void onDispose() override { stopChecking(); }

private:
    void applyCurrentSlot();
    void startChecking();
    void stopChecking() { checkTimer_.reset(); }
    void changeSlots(QList<VolumeSlot> slotList);
    void save() const;

    Clock& clock_;
    VolumeScheduleDependencies deps_;
    std::unique_ptr<ClockTimer> checkTimer_;
    std::optional<double> lastAppliedVolume_;
};

}  // namespace torvelina::playback
