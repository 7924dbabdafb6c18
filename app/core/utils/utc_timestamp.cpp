/*
 * Converts between microsecond UTC instants and their stored text. Formatting splits an instant
 * into its calendar day and the microseconds since midnight; parsing matches one pattern, checks
 * the ranges and adds the parts up again. parseStoredInstant() tries that parser first and leaves
 * what it refuses to Qt's ISO reader.
 */
#include "app/core/utils/utc_timestamp.h"

#include <QDateTime>

#include <QRegularExpression>

#include <cstdlib>

namespace torvelina {

using namespace std::chrono;

UtcMicros utcNow() { return floor<microseconds>(system_clock::now()); }

QString formatUtcTimestamp(UtcMicros time) {
    // Rounds down, not towards zero, so that the remainder is never negative: one microsecond
    // before 1970 falls on 1969-12-31 with 86,399,999,999 microseconds gone.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const std::int64_t micros = (time - day).count();
    const std::int64_t seconds = micros / 1'000'000;
    const std::int64_t fraction = micros % 1'000'000;
    const int y = static_cast<int>(date.year());
    // Year 12024 becomes "+012024" and year -5 becomes "-000005".
    const QString year = y >= 0 && y <= 9999
                             ? QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'))
                             : (y < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                   QStringLiteral("%1").arg(std::abs(y), 6, 10, QLatin1Char('0'));
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text = year + QLatin1Char('-') + two(static_cast<unsigned>(date.month())) + QLatin1Char('-') +
                   two(static_cast<unsigned>(date.day())) + QLatin1Char('T') + two(seconds / 3600) +
                   QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60) +
                   QLatin1Char('.') + QStringLiteral("%1").arg(fraction / 1000, 3, 10, QLatin1Char('0'));
    // 120,005 microseconds have already given ".120" and add "005" here; 120,000 stay at ".120".
    if (fraction % 1000 != 0) text += QStringLiteral("%1").arg(fraction % 1000, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

std::optional<UtcMicros> parseUtcTimestamp(const QString& text) {
    // The year takes up to six digits and gives some back when the rest needs them: "20240305"
    // ends as 2024, 03 and 05.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?Z$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int yearValue = m.captured(1).toInt();
    // std::chrono::year holds no more than this range, though the pattern admits six digits.
    if (yearValue < -32767 || yearValue > 32767) return std::nullopt;
    const year_month_day date{year(yearValue), month(m.captured(2).toUInt()), day(m.captured(3).toUInt())};
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // date.ok() refuses days such as 30 February; second 60 is refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // Pads, then cuts, to six digits: "5" becomes 500000, "1234567" becomes 123456, and no
    // fraction becomes 0.
    const QString fraction = (m.captured(7) + QStringLiteral("000000")).left(6);
    return UtcMicros(sys_days(date)) + hours(hour) + minutes(minute) + seconds(second) +
           microseconds(fraction.toLongLong());
}

std::optional<UtcMicros> parseStoredInstant(const QString& text) {
    // Has to come first, since the fallback below keeps milliseconds at best.
    if (auto utc = parseUtcTimestamp(text)) return utc;
    const QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return UtcMicros(std::chrono::milliseconds(parsed.toMSecsSinceEpoch()));
}

}  // namespace torvelina
