/*
 * Writes doubles and durations in one fixed form, whatever the user's locale.
 */
#include "app/features/playback/domain/entities/value_text.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace torvelina::playback {

QString doubleText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Whole numbers are written out in full up to this bound; larger ones take the general form
    // below, with an exponent.
    if (value == std::trunc(value) && std::fabs(value) < 1e21)
        return QString::number(value, 'f', 0) + QStringLiteral(".0");
    // Uses the fewest digits that still read back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString durationText(std::chrono::microseconds value) {
    std::int64_t us = value.count();
    const bool negative = us < 0;
    // The sign comes off first, or division and remainder would make each field negative:
    // -1,500,000 us becomes "-0:00:01.500000". Hours are neither padded nor wrapped into days.
    if (negative) us = -us;
    const std::int64_t hours = us / 3'600'000'000LL;
    const std::int64_t minutes = (us / 60'000'000LL) % 60;
    const std::int64_t seconds = (us / 1'000'000LL) % 60;
    const std::int64_t micros = us % 1'000'000LL;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

}  // namespace torvelina::playback
