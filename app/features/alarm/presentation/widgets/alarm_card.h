#pragma once
// One alarm on the alarm page: its category's icon, its time, label, repeat days and sound, a
// switch and a delete button that asks first. A click on the card edits the alarm. Read-only
// cards keep their switch disabled and offer neither editing nor deletion. An enabled alarm's
// card wears a rim of the accent; a disabled one's colours are muted.

#include "app/features/alarm/data/models/alarm_model.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina {

class ElidedLabel;
class IconButton;
class ToggleSwitch;

namespace alarm {

class AlarmCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggle;
        std::function<void()> edit;
        std::function<void()> remove;  // after the user confirmed
    };

    AlarmCard(AlarmModel alarm, Actions actions, bool readOnly, QWidget* parent = nullptr);

    const AlarmModel& alarm() const { return alarm_; }
    ToggleSwitch* enabledSwitch() const { return switch_; }
    IconButton* deleteButton() const { return delete_; }
    // Asks whether to delete the alarm; `remove` runs only on yes.
    void confirmDelete();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    AlarmModel alarm_;
    Actions actions_;
    bool readOnly_;
    QWidget* icon_;
    QLabel* time_;
    ElidedLabel* label_;
    QLabel* repeat_;
    QWidget* soundRow_;
    ElidedLabel* sound_;
    ToggleSwitch* switch_;
    IconButton* delete_ = nullptr;
};

}  // namespace alarm
}  // namespace torvelina
