#pragma once
// One slot of the volume schedule editor: a dot, the time (a tap changes it), the label, the
// volume slider (usable only while the schedule is on), the percentage and, when offered, a
// remove cross. The slot in force is drawn in the accent colour.

#include "app/features/playback/presentation/providers/volume_slot.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace torvelina {

class LabelledButton;
class TorvelinaSlider;

namespace playback {

class VolumeSlotTile : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pickTime;
        std::function<void(double)> changeVolume;
        std::function<void()> remove;
    };

    explicit VolumeSlotTile(QWidget* parent = nullptr);

    void present(const VolumeSlot& slot, bool inForce, bool scheduleOn, bool removable, Actions actions);

    bool inForce() const { return inForce_; }
    LabelledButton* timeChip() const { return time_; }
    TorvelinaSlider* slider() const { return slider_; }
    QLabel* percent() const { return percent_; }
    QLabel* label() const { return label_; }
    LabelledButton* removeButton() const { return remove_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VolumeSlot slot_;
    bool inForce_ = false;
    bool scheduleOn_ = false;
    Actions actions_;
    LabelledButton* time_;
    QLabel* label_;
    TorvelinaSlider* slider_;
    QLabel* percent_;
    LabelledButton* remove_;
};

}  // namespace playback
}  // namespace torvelina
