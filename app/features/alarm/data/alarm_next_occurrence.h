#pragma once
// When an alarm is next due, as a wall-clock time in the zone of `now`: the same hour and minute
// on the next date that is valid for it (any date for a one-time alarm, one of its repeat days
// otherwise). Dates are stepped in the calendar, not in elapsed hours, so an alarm keeps its
// wall-clock time across a daylight-saving change; a time the change skips moves to the first
// valid minute after it, and a time it repeats rings at its first instance.

#include "app/features/alarm/data/models/alarm_model.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace torvelina::alarm {

// Why an alarm's fields cannot be armed (hour outside 0..23, minute outside 0..59, a repeat day
// outside 0..6), or none when they can.
std::optional<QString> alarmTimeProblem(const AlarmModel& alarm);

// The first instant strictly after `now` at which `alarm` is due. The alarm's fields must be
// valid (see alarmTimeProblem).
QDateTime nextAlarmOccurrence(const AlarmModel& alarm, const QDateTime& now);

}  // namespace torvelina::alarm
