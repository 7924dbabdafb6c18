#pragma once
// How the volume schedule's slots read on screen: the time, the label a new slot gets from its
// hour, and stored labels shown in the language in force.

#include "app/features/playback/presentation/providers/volume_slot.h"

#include <QString>

class AppLocalizations;

namespace torvelina::playback {

// "HH:MM" on the 24-hour clock.
QString formattedSlotTime(const VolumeSlot& slot);
// 6-11 morning, 12-17 day, 18-22 evening, otherwise night.
QString slotLabelForHour(const AppLocalizations& texts, int hour);
// A stored label written as one of the four times of day in Russian or English reads in the
// language in force; any other label stays as it was written.
QString localizedSlotLabel(const AppLocalizations& texts, const QString& label);

}  // namespace torvelina::playback
