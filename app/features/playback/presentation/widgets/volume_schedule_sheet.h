#pragma once
// The editor of the time-of-day volume schedule: a switch that turns it on or off, one tile per
// slot (time, label, volume slider, percentage, remove), and add and reset controls. It keeps no
// state of its own: every change goes to the volume schedule notifier, and the sheet follows what
// that publishes. Tiles are reused while the number of slots stays, so a slider being dragged is
// not torn down by the change it causes.

#include "app/features/playback/presentation/providers/volume_schedule_notifier.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QAbstractButton>
#include <QTime>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace torvelina {

class LabelledButton;
class ToggleSwitch;

namespace playback {

class VolumeSlotTile;

class VolumeScheduleSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSlots = 8;
    static constexpr int kMinSlotsForRemoval = 3;

    // Asks the user for a time starting at `initial`; calls `chosen` only when one was chosen.
    using PickTime = std::function<void(QWidget* parent, QTime initial, std::function<void(QTime)> chosen)>;

    explicit VolumeScheduleSheet(ProviderContainer* container, QWidget* parent = nullptr);

    // The standard picker is a small dialog; tests answer in its place.
    void setPickTime(PickTime pickTime) { pickTime_ = std::move(pickTime); }

    void addSlot();
    void pickTime(int index);

    const VolumeScheduleState& state() const { return state_; }
    QList<VolumeSlotTile*> tiles() const { return tiles_; }
    ToggleSwitch* enabledSwitch() const { return switch_; }
    LabelledButton* addButton() const { return add_; }
    QAbstractButton* resetButton() const { return reset_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow(const VolumeScheduleState& state);
    void refresh();
    VolumeScheduleNotifier* notifier() const;

    ProviderContainer* container_;
    VolumeScheduleState state_;
    PickTime pickTime_;
    QLabel* title_;
    QLabel* hint_;
    ToggleSwitch* switch_;
    QVBoxLayout* tileColumn_;
    QList<VolumeSlotTile*> tiles_;
    LabelledButton* add_;
    QAbstractButton* reset_;
    Subscription schedule_;
};

}  // namespace playback
}  // namespace torvelina
