#pragma once
// The alarm's time picker: a 24-hour time field with large digits on a dark panel in the window,
// confirmed or cancelled. It answers only when the user confirms.

#include "app/shared/widgets/dimmed_panel_entry.h"

#include <QTime>

#include <functional>

class QTimeEdit;

namespace torvelina::alarm {

class AlarmTimePicker : public DimmedPanelEntry {
    Q_OBJECT
public:
    // Opens the picker in the window of `context`, starting at `initial`.
    static AlarmTimePicker* open(QWidget* context, QTime initial, std::function<void(QTime)> chosen);

    QTimeEdit* field() const { return field_; }
    void confirm();
    void dismiss() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AlarmTimePicker(QWidget* context, QTime initial, std::function<void(QTime)> chosen);

    QTimeEdit* field_;
    std::function<void(QTime)> chosen_;
};

}  // namespace torvelina::alarm
