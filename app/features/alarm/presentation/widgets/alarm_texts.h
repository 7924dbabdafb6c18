#pragma once
// Texts the alarm screens make from an alarm: the repeat days in words, and the name of the sound
// file shown for it.

#include "app/l10n/app_localizations.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace torvelina::alarm {

// "Once" for no days, "Every day", "Weekdays", "Weekends", or the days' short names in week
// order ("Mon, Wed").
QString localizedRepeat(const AppLocalizations& texts, const QList<std::int64_t>& repeatDays);
// A day's short name, 0 = Monday .. 6 = Sunday.
QString shortDayName(const AppLocalizations& texts, std::int64_t day);
// The file name after the last "/" or "\", without its last extension ("wake.up.mp3" gives
// "wake.up"); a name whose only dot is its first character stays whole.
QString alarmSoundName(const QString& path);

}  // namespace torvelina::alarm
