#pragma once
// The desktop's sleep-timer page: a status card that shows whether a timer runs and what is left
// of it (with a cancel button while it runs), and six presets that start or restart the timer.
// The timer lives in the sleep timer notifier; the page only shows it and calls it, so leaving
// the page changes nothing, and the countdown is current whenever the page is shown.

#include "app/features/playback/presentation/providers/sleep_timer_notifier.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

class QLabel;

namespace torvelina {

class LabelledButton;
class UtilityCard;
class UtilitySurface;

class SleepTimerPage : public QWidget {
    Q_OBJECT
public:
    // The sleep timer's own colour on this page.
    static constexpr QRgb kTimerCyan = 0xFF3DDCFF;

    explicit SleepTimerPage(ProviderContainer* container, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void follow(const playback::SleepTimerState& state);
    void refresh();

    ProviderContainer* container_;
    playback::SleepTimerState state_;
    UtilitySurface* surface_;
    UtilityCard* statusCard_;
    QWidget* badge_;
    QLabel* caption_;
    QLabel* countdown_;
    QLabel* hint_;
    LabelledButton* cancel_;
    QLabel* presetsCaption_;
    QList<LabelledButton*> presets_;
    Subscription timer_;
};

}  // namespace torvelina
