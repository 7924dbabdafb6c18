#pragma once
// A centred line of an icon and a short text in the accent colour under the player controls:
// the sleep timer's remaining time or the volume schedule's slot in force. Hidden when it has
// nothing to say; a click opens the matching sheet.

#include "app/core/theme/material_icons.h"
#include "app/features/playback/presentation/providers/sleep_timer_notifier.h"
#include "app/features/playback/presentation/providers/volume_schedule_notifier.h"

#include <QAbstractButton>

class AppLocalizations;

namespace torvelina::player {

// "Sleep: 14:59" while a timer runs, else "".
QString sleepBarText(const playback::SleepTimerState& timer, const AppLocalizations& texts);
// The slot in force, "Day 70%", while the schedule is on and a slot applies, else "".
QString scheduleBarText(const playback::VolumeScheduleState& schedule);

class PlayerTimerBar : public QAbstractButton {
    Q_OBJECT
public:
    PlayerTimerBar(MaterialIcon icon, int iconSize, int textPixelSize, QWidget* parent = nullptr);

    // An empty text hides the bar.
    void setLook(const QString& text, const QColor& colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    MaterialIcon icon_;
    int iconSize_;
    int textPixelSize_;
    QColor colour_;
};

}  // namespace torvelina::player
