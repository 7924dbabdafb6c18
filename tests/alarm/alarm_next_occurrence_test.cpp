// When an alarm is next due: the same wall-clock time on the next valid date, across month and
// year ends and the daylight-saving changes of a fixed zone; and which alarm fields are refused.

#include "app/features/alarm/data/alarm_next_occurrence.h"
#include "alarm/support/alarm_fakes.h"

#include <gtest/gtest.h>

namespace torvelina::alarm {
namespace {

using testing::alarmAt;
using testing::berlinTime;

// One row of the table: the moment of asking, the alarm, and the instant at which it must be due.
// Days count from Monday as 0, so {4, 0} is Friday and Monday; an alarm without days may ring on
// any date. The name shows up in failure messages and, with other characters replaced, in the
// test's name.
struct Case {
    const char* name;
    QDateTime now;
    AlarmModel alarm;
    QDateTime due;
};

class NextOccurrence : public ::testing::TestWithParam<Case> {};

TEST_P(NextOccurrence, IsTheSameWallClockTimeOnTheNextValidDate) {
    const Case& c = GetParam();
    const QDateTime due = nextAlarmOccurrence(c.alarm, c.now);
    // Instants are compared, not local readings, which tells the two 02:30s of the fall-back day
    // apart: the first, at UTC+2, is 00:30 UTC, the second, at UTC+1, is 01:30 UTC.
    EXPECT_EQ(due.toUTC(), c.due.toUTC()) << c.name << ": got " << due.toString(Qt::ISODateWithMs).toStdString();
}

// 2025-01-15 is a Wednesday; Berlin moves to summer time on 2025-03-30 at 02:00 (to 03:00) and
// back on 2025-10-26 at 03:00 (to 02:00).
INSTANTIATE_TEST_SUITE_P(
    Table, NextOccurrence,
    ::testing::Values(
        Case{"earlier today goes to tomorrow", berlinTime(2025, 1, 15, 10, 0, 30), alarmAt("a", 10, 0),
             berlinTime(2025, 1, 16, 10, 0)},
        Case{"later today stays today", berlinTime(2025, 1, 15, 10, 0, 30), alarmAt("a", 10, 1),
             berlinTime(2025, 1, 15, 10, 1)},
        Case{"the current minute goes to tomorrow", berlinTime(2025, 1, 15, 10, 0, 0), alarmAt("a", 10, 0),
             berlinTime(2025, 1, 16, 10, 0)},
        Case{"Sunday 23:59 to Monday 00:00", berlinTime(2025, 1, 19, 23, 59), alarmAt("a", 0, 0, {0}),
             berlinTime(2025, 1, 20, 0, 0)},
        Case{"Friday before Monday on a Tuesday", berlinTime(2025, 1, 14, 12, 0), alarmAt("a", 7, 0, {4, 0}),
             berlinTime(2025, 1, 17, 7, 0)},
        Case{"this Friday's time passed: next Friday, in February", berlinTime(2025, 1, 31, 10, 0),
             alarmAt("a", 9, 0, {4}), berlinTime(2025, 2, 7, 9, 0)},
        Case{"Saturday past the month's end", berlinTime(2025, 1, 31, 10, 0), alarmAt("a", 8, 0, {5}),
             berlinTime(2025, 2, 1, 8, 0)},
        Case{"past the year's end", berlinTime(2025, 12, 31, 23, 30), alarmAt("a", 0, 15),
             berlinTime(2026, 1, 1, 0, 15)},
        Case{"weekly past the year's end", berlinTime(2025, 12, 31, 23, 30), alarmAt("a", 6, 0, {3}),
             berlinTime(2026, 1, 1, 6, 0)},
        Case{"daily into the spring-forward day keeps 07:00", berlinTime(2025, 3, 29, 7, 0),
             alarmAt("a", 7, 0), berlinTime(2025, 3, 30, 7, 0)},
        Case{"a time the spring change skips rings at its first valid minute", berlinTime(2025, 3, 29, 12, 0),
             alarmAt("a", 2, 30), berlinTime(2025, 3, 30, 3, 0)},
        Case{"weekly across the spring change keeps 08:00", berlinTime(2025, 3, 23, 8, 0),
             alarmAt("a", 8, 0, {6}), berlinTime(2025, 3, 30, 8, 0)},
        Case{"daily into the fall-back day keeps 07:00", berlinTime(2025, 10, 25, 7, 0), alarmAt("a", 7, 0),
             berlinTime(2025, 10, 26, 7, 0)},
        Case{"a time the fall change repeats rings at its first instance", berlinTime(2025, 10, 25, 12, 0),
             alarmAt("a", 2, 30), QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC)}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // two rows must not differ in punctuation alone. "past the year's end" becomes
        // "past_the_year_s_end".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// In both lists the winning day comes second. From Tuesday 14 January, Friday the 17th is nearer
// than Monday the 20th, and Wednesday the 15th is nearer than Sunday the 19th.
TEST(NextOccurrence, TheEarliestOfSeveralDaysWinsWhateverTheirOrder) {
    const QDateTime tuesday = berlinTime(2025, 1, 14, 12, 0);
    EXPECT_EQ(nextAlarmOccurrence(alarmAt("a", 7, 0, {0, 4}), tuesday), berlinTime(2025, 1, 17, 7, 0));
    EXPECT_EQ(nextAlarmOccurrence(alarmAt("a", 7, 0, {6, 2}), tuesday), berlinTime(2025, 1, 15, 7, 0));
}

// Each alarm is asked for at exactly its own time, which counts as passed, so the result is 07:00
// on the next date. The elapsed time is then 82,800 seconds in March and 90,000 in October; adding
// a fixed 24 hours would miss both.
TEST(NextOccurrence, TheSpringChangeDayIsTwentyThreeHoursAndTheFallDayTwentyFive) {
    EXPECT_EQ(berlinTime(2025, 3, 29, 7, 0).secsTo(nextAlarmOccurrence(alarmAt("a", 7, 0), berlinTime(2025, 3, 29, 7, 0))),
              23 * 3600);
    EXPECT_EQ(
        berlinTime(2025, 10, 25, 7, 0).secsTo(nextAlarmOccurrence(alarmAt("a", 7, 0), berlinTime(2025, 10, 25, 7, 0))),
        25 * 3600);
}

// The rows sit on the edges of the ranges: hours 0 to 23, minutes 0 to 59, days 0 to 6. One bad
// day is enough for a refusal, as {0, 7} shows, while an empty list of days is accepted.
TEST(AlarmTimeProblem, RefusesFieldsOutsideTheirRanges) {
    struct Row {
        AlarmModel alarm;
        bool refused;
    };
    const Row rows[] = {
        {alarmAt("ok", 23, 59, {0, 6}), false},  {alarmAt("ok", 0, 0), false},
        {alarmAt("h", 24, 0), true},             {alarmAt("h", -1, 0), true},
        {alarmAt("m", 7, 60), true},             {alarmAt("m", 7, -5), true},
        {alarmAt("d", 7, 0, {0, 7}), true},      {alarmAt("d", 7, 0, {-1}), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(alarmTimeProblem(row.alarm).has_value(), row.refused)
            << row.alarm.hour << ":" << row.alarm.minute << " days " << row.alarm.repeatDays.size();
}

}  // namespace
}  // namespace torvelina::alarm
