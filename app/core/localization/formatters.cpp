/*
 * Builds display text from numbers, with fmtNum supplying the separator for all but the integer
 * kbps rate and unitAfter adding the unit.
 */
#include "app/core/localization/formatters.h"

#include "app/core/localization/l10n.h"

#include <cmath>

namespace {

QString unitAfter(const QString& number, const QString& unit) { return number + QLatin1Char(' ') + unit; }

QString nonFiniteText(double value) {
    // NaN must be tested first, since it compares false with 0 and would read as "Infinity".
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

}  // namespace

QString fmtNum(double value, int digits) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    QString text = QString::number(value, 'f', qBound(0, digits, 20));
    if (L10n::usesDecimalComma()) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point >= 0) text[point] = QLatin1Char(',');
    }
    return text;
}

QString fmtDb(double decibels, int digits) {
    // Only the plus is added here, as a negative number brings its own minus; 0.04 with one digit
    // gives "+0.0".
    const QString sign = decibels > 0 ? QStringLiteral("+") : QString();
    return unitAfter(sign + fmtNum(decibels, digits), L10n::current().unitDb());
}

QString fmtKhz(double kilohertz) {
    const bool whole = std::isfinite(kilohertz) && kilohertz == std::round(kilohertz);
    return unitAfter(fmtNum(kilohertz, whole ? 0 : 1), L10n::current().unitKhz());
}

QString fmtKbps(double kilobitsPerSecond) {
    // A rate that cannot be measured reads as nothing received.
    const double rounded = std::isfinite(kilobitsPerSecond) ? std::round(kilobitsPerSecond) : 0.0;
    // Converting a double outside the qint64 range is undefined, so values from 9.2e18, just under
    // 2^63, are pinned to the limits.
    const qint64 whole = rounded >= 9.2e18 ? INT64_MAX : rounded <= -9.2e18 ? INT64_MIN : qint64(rounded);
    return unitAfter(QString::number(whole), L10n::current().unitKbps());
}

QString fmtSeconds(double seconds, int digits) {
    return unitAfter(fmtNum(seconds, digits), L10n::current().unitSeconds());
}
