#pragma once
// The layer the root view keeps above every screen, sheet and dialog: while an alarm rings it
// covers the whole window on a near-black ground that takes every click and key, and shows the
// product name, the time the ringing began, the alarm's label and one stop button. It shows
// nothing otherwise. A second stop while the first is under way does nothing.

#include "app/core/services/alarm_ringing_service.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace torvelina {

class BusySpinner;
class ElidedLabel;
class LabelledButton;

class RingingAlarmOverlay : public QWidget {
    Q_OBJECT
public:
    explicit RingingAlarmOverlay(QWidget* parent = nullptr);

    const std::optional<alarm::RingingAlarm>& ringing() const { return ringing_; }
    bool stopping() const { return stopping_; }
    LabelledButton* stopButton() const { return stop_; }
    // What the stop button does.
    void stopAlarm();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static QCoro::Task<> runStop(QPointer<RingingAlarmOverlay> overlay);
    void follow(const std::optional<alarm::RingingAlarm>& ringing);
    void refresh();

    std::optional<alarm::RingingAlarm> ringing_;
    bool stopping_ = false;
    QLabel* brand_;
    QWidget* badge_;
    QLabel* time_;
    QLabel* title_;
    QLabel* triggered_;
    LabelledButton* stop_;
    BusySpinner* spinner_;
    Subscription subscription_;
};

}  // namespace torvelina
