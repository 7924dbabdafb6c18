/*
 * Turns an alarm's repeat days and sound path into display text. The repeat text tries the special
 * cases first and falls back to a sorted list of short day names.
 */
#include "app/features/alarm/presentation/widgets/alarm_texts.h"

#include <QStringList>

#include <algorithm>

namespace torvelina::alarm {

QString shortDayName(const AppLocalizations& texts, std::int64_t day) {
    switch (day) {
        case 0:
            return texts.mondayShort();
        case 1:
            return texts.tuesdayShort();
        case 2:
            return texts.wednesdayShort();
        case 3:
            return texts.thursdayShort();
        case 4:
            return texts.fridayShort();
        case 5:
            return texts.saturdayShort();
        case 6:
            return texts.sundayShort();
        default:
            // A number outside 0 to 6 is shown as digits, so 9 gives "9".
            return QString::number(day);
    }
}

QString localizedRepeat(const AppLocalizations& texts, const QList<std::int64_t>& repeatDays) {
    const auto has = [&repeatDays](std::int64_t day) { return repeatDays.contains(day); };
    if (repeatDays.isEmpty()) return texts.repeatOnce();
    if (repeatDays.size() == 7) return texts.repeatEveryDay();
    // The size test excludes extra days: Monday to Saturday holds all five weekdays but has six
    // entries, so it is listed by name.
    if (repeatDays.size() == 5 && has(0) && has(1) && has(2) && has(3) && has(4)) return texts.repeatWeekdays();
    if (repeatDays.size() == 2 && has(5) && has(6)) return texts.repeatWeekends();
    // Sorting needs a copy, as the caller's list is const; {4, 0} then reads Monday before Friday.
    QList<std::int64_t> sorted = repeatDays;
    std::sort(sorted.begin(), sorted.end());
    QStringList names;
    for (const std::int64_t day : sorted) names << shortDayName(texts, day);
    return names.join(QStringLiteral(", "));
}

QString alarmSoundName(const QString& path) {
    // lastIndexOf gives -1 for a missing separator, so the larger result is the last separator of
    // either kind. For "music/wake.mp3" it is 5, the name is "wake.mp3", its dot is at 4 and
    // "wake" remains.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace torvelina::alarm
