#include "app/features/alarm/data/alarm_next_occurrence.h"

#include <QTimeZone>

#include <array>

namespace torvelina::alarm {

namespace {

// The longest a daylight-saving gap can last; a wall-clock time is searched at most this far.
constexpr int kMaxGapMinutes = 24 * 60;

bool showsAs(const QDateTime& instant, const QTimeZone& zone, QDate date, QTime time) {
    const QDateTime local = instant.toTimeZone(zone);
    return local.date() == date && local.time() == time;
}

// The first instant at which the clocks of `zone` show `date` `time`; when they never show it (a
// daylight-saving gap), the first instant after it whose minute they show.
QDateTime firstInstantShowing(QDate date, QTime time, const QTimeZone& zone) {
    QDateTime wall(date, time, Qt::UTC);  // the wall clock's reading, stepped without a zone
    for (int step = 0; step <= kMaxGapMinutes; ++step, wall = wall.addSecs(60)) {
        const QDateTime instant(wall.date(), wall.time(), zone);
        if (!instant.isValid() || !showsAs(instant, zone, wall.date(), wall.time())) continue;
        // A repeated hour shows the same reading twice: take the earlier instant.
        QDateTime earliest = instant;
        for (const int back : std::array{3 * 3600, 2 * 3600, 3600, 1800}) {
            const QDateTime earlier = instant.addSecs(-back);
            if (showsAs(earlier, zone, wall.date(), wall.time())) {
                earliest = earlier;
                break;
            }
        }
        return earliest;
    }
    return QDateTime(date, time, zone);
}

// The first of `date` and the dates after it, `stride` days apart, on which the alarm's time is
// strictly after `now`.
QDateTime firstAfter(const AlarmModel& alarm, const QDateTime& now, QDate date, int stride) {
    const QTimeZone zone = now.timeZone();
    const QTime time(int(alarm.hour), int(alarm.minute));
    QDateTime candidate = firstInstantShowing(date, time, zone);
    while (candidate <= now) {
        date = date.addDays(stride);
        candidate = firstInstantShowing(date, time, zone);
    }
    return candidate;
}

}  // namespace

std::optional<QString> alarmTimeProblem(const AlarmModel& alarm) {
    if (alarm.hour < 0 || alarm.hour > 23)
        return QStringLiteral("hour %1 is outside 0..23").arg(alarm.hour);
    if (alarm.minute < 0 || alarm.minute > 59)
        return QStringLiteral("minute %1 is outside 0..59").arg(alarm.minute);
    for (const std::int64_t day : alarm.repeatDays)
        if (day < 0 || day > 6) return QStringLiteral("repeat day %1 is outside 0..6").arg(day);
    return std::nullopt;
}

QDateTime nextAlarmOccurrence(const AlarmModel& alarm, const QDateTime& now) {
    const QDate today = now.date();
    if (alarm.repeatDays.isEmpty()) return firstAfter(alarm, now, today, 1);
    std::optional<QDateTime> earliest;
    for (const std::int64_t day : alarm.repeatDays) {
        // 0 = Monday in the alarm, 1 = Monday in ISO numbering.
        int delta = int(day) + 1 - today.dayOfWeek();
        if (delta < 0) delta += 7;
        const QDateTime due = firstAfter(alarm, now, today.addDays(delta), 7);
        if (!earliest || due < *earliest) earliest = due;
    }
    return *earliest;
}

}  // namespace torvelina::alarm
